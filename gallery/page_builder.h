#pragma once
// The gallery build: the chain of pages, the copies of the pictures into
// "images", and the thumbnail maker set up for "thumbs".
#include "gallery/thumbmaker.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace pixo {

// The wizard's fields, as texts: numbers are read when the build needs them.
struct GallerySettings {
    std::vector<std::string> pictures; // full paths, in list order
    std::string prefix = "tn_";
    std::string zoom = "10";
    std::string output;                // empty: the root folder
    std::string title = "Pictures";
    std::array<std::string, 5> colors{"White", "Black", "Blue", "Darkblue", "Yellow"};
    std::string perRow = "4";
    std::string rows = "3";
    std::string pageName = "index";
    bool useTemplate = false;
    std::string templateFile;
};

// The web address the footer links to.
inline constexpr const char* kMakerAddress = "https://vorn.example.org/pixo/";

class PageBuilder {
public:
    std::function<void(const std::string&)> onMessage;
    std::function<void(int done, int total)> onProgress; // also: picture done-1 is the selected one
    std::function<void()> onStarted;                     // the first head is written: hide "Build!"

    // Writes every page and copies the pictures, then sets the thumbnail
    // maker's ZoomOut, OutputDir and FilePrefix for the thumbnail stage. The
    // maker's run is started ahead meanwhile (see TThumbMaker::StartAhead):
    // its thumbnails show only when MakeThumbs runs.
    void buildPages(const GallerySettings& s, TThumbMaker& thumbs);

    // Page k's file name: B.htm, then B1.htm, B2.htm, ...
    static std::string pageFileName(const std::string& base, long long k);

private:
    void message(const std::string& text);
    void add(const std::string& line);
    void addHead(const GallerySettings& s);
    void writePage(const std::string& folder, const std::string& name);

    std::string buffer_;
};

} // namespace pixo
