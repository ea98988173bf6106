#pragma once
// What an output name asks vexa-picture to write: one PNG, numbered PNG
// frames (a folder, or a name with one %d), or a video whose format follows
// from the name's ending.
#include "core/Outcome.h"

#include <string>

class OutputName {
public:
    enum class Kind { Picture, Folder, Pattern, Mp4, WebM, Gif };

    // Reads `name`; fails when it cannot be used. A name is a folder when it
    // ends in "/" or is an existing folder. A pattern has exactly one %d,
    // optionally with a zero-padded width (%05d); "%%" stands for a "%", and
    // any other "%" is refused, so the name is never handed to printf.
    Outcome parse(const std::string& name);

    Kind kind() const { return kind_; }
    bool isVideo() const { return kind_ == Kind::Mp4 || kind_ == Kind::WebM || kind_ == Kind::Gif; }
    bool isFrames() const { return kind_ == Kind::Folder || kind_ == Kind::Pattern; }
    const std::string& name() const { return name_; }
    // The folder the output goes into ("." for a bare file name).
    const std::string& folder() const { return folder_; }
    // ffmpeg's name for the container ("mp4", "webm", "gif").
    const char* videoFormat() const;

    // The file name of frame `index` for Folder and Pattern outputs, without
    // the folder.
    std::string frameFileName(long index) const;

private:
    Kind kind_ = Kind::Picture;
    std::string name_;
    std::string folder_;
    // Pattern: the file name around its number and the number's width.
    std::string prefix_, suffix_;
    int width_ = 0;
    bool zeroPad_ = false;
};
