#pragma once
// TThumbMaker: turns a list of JPEG pictures into small JPEG pictures.
#include "gallery/picture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pixo {

enum TMode { thFill = 0, thCrop = 1 };
using TZoom = std::uint8_t; // 1..100 by intent; not checked
using TColor = Rgb;
inline constexpr TColor clWhite{255, 255, 255};

// The encoded thumbnail handed to OnThumbCreated; valid only during the call.
struct TJPEGImage {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    int width = 0;
    int height = 0;
};

using TOnThumbCreatedEvent =
    std::function<void(const std::string& FileName, int Count, int Total, const TJPEGImage& Image)>;

class TThumbMaker {
public:
    TThumbMaker();
    ~TThumbMaker();
    TThumbMaker(const TThumbMaker&) = delete;
    TThumbMaker& operator=(const TThumbMaker&) = delete;

    std::string OutputDir;               // empty: beside each picture
    TColor FillColor = clWhite;
    std::string FilePrefix = "tn_";
    std::vector<std::string> InFiles;    // full paths, in processing order
    TMode Mode = thCrop;
    int Height = 50;                     // thFill
    int Width = 50;                      // thFill
    TZoom ZoomOut = 15;                  // thCrop, percent
    TOnThumbCreatedEvent OnThumbCreated;

    // Called after each thumbnail and while waiting for one, so that a window
    // can run its pending events during a run.
    std::function<void()> OnProcessEvents;
    // Pictures worked on at once (decode and encode run in worker threads);
    // 0: one per processor. Thumbnails are still written and reported in order.
    int Threads = 0;
    Limits limits;

    // One thumbnail per entry of InFiles, in order. The first error ends the
    // run: thumbnails written before it stay, later entries are not written,
    // and the failing entry's old thumbnail (if any) is left as it was.
    void MakeThumbs();

    // Starts, in the worker threads, the run MakeThumbs would make with
    // ZoomOut, OutputDir and FilePrefix as given, so that the thumbnails are
    // made while the caller does other work (a gallery build writes its pages
    // meanwhile). Nothing of it shows before MakeThumbs: that is where the
    // thumbnails are put in place, reported and their errors raised, in
    // order. MakeThumbs drops the started run when its settings turn out to
    // be others, as CancelAhead and the maker's end do.
    void StartAhead(TZoom zoom, const std::string& outputDir, const std::string& prefix);
    void CancelAhead();

    // The thumbnail's path for a picture under the current settings.
    std::string OutputPath(const std::string& picture) const;

private:
    struct Ahead;
    std::unique_ptr<Ahead> ahead_;
};

} // namespace pixo
