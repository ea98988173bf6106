#pragma once
// The icon made of a resource's pictures, as windows and the application show it.
#include <QIcon>

#include <string>
#include <vector>

// The program's pictures are built into the binary as Qt resources under
// ":/vexa/", so an installed or moved binary still has them. One picture per
// size; an empty list gives a null icon.
QIcon ResourceIcon(const std::vector<std::string>& pictures);
