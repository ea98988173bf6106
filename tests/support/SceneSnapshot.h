#pragma once
// The scene state a key or click can change, whole: what a test compares to
// tell whether an input acted and whether two inputs acted alike.
#include "SceneCoordinates.h"
#include "vexaView.h"

#include <vector>

struct SceneSnapshot {
    int dimension, stepsLeft;
    std::vector<double> coordinates;
    std::vector<double> angles;
    std::vector<int> visible;
    explicit SceneSnapshot(const CVexaView& v)
        : dimension(v.dimension),
          stepsLeft(v.stepsLeft),
          coordinates(SceneCoordinates(v)),
          angles(v.planeAngles, v.planeAngles + CVexaView::kAngleCount) {
        for (const Shape& s : v.shapes)
            visible.push_back(s.visible);
    }
    bool operator==(const SceneSnapshot&) const = default;
};
