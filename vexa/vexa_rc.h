#pragma once
// The program's resources: menu, accelerators, About box, strings, icons and
// version, and the texts of the About box.

// The About box's texts and the program's web page, all in one place.
namespace about {
inline constexpr const char* kTitleLine = "vexa Version 1.0";
inline constexpr const char* kCopyright = "Copyright (C) 2026 vexa team";
inline constexpr const char* kDescription = "An n-dimensional cube turning in space.";
inline constexpr const char* kContact = "Questions and ideas: see the web page.";
inline constexpr const char* kReleaseDate = "Dec 2026";
inline constexpr const char* kWebAddress = "https://vexa.example.org/";
inline constexpr const char* kDistribution = "Free of charge: copy and share it freely.";
}  // namespace about

// Registers every resource with the framework's resource table.
void LoadVexaResources();
