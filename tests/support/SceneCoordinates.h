#pragma once
// Every coordinate of every shape in use, slot after slot: what a test
// compares to tell whether a scene turned, grew or stayed as it was.
#include "vexaView.h"

#include <vector>

inline std::vector<double> SceneCoordinates(const CVexaView& view) {
    std::vector<double> all;
    for (int s = 0; s < view.shapeCount; ++s)
        all.insert(all.end(), view.shapes[s].vertices.begin(), view.shapes[s].vertices.end());
    return all;
}
