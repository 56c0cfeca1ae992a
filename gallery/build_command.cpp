/*
 * Turns the arguments after --build into gallery settings, then builds the pages and thumbnails
 * for the .jpg files of one folder. The command line is checked in full before the folder is
 * listed, so bad arguments return 2 with nothing built. The same picture list goes to the settings
 * and to the thumbnail maker, and the pages are built before the thumbnails are made.
 */
#include "gallery/build_command.h"

#include "platform/folder_list.h"
#include "gallery/page_builder.h"
#include "platform/paths.h"

#include <exception>

namespace pixo {

namespace {

const char* const kUsage =
    "usage: pixo --build SOURCE OUTPUT [--zoom N] [--prefix P] [--rows R] [--per-row N]\n"
    "                    [--name B] [--title T] [--colors C1,C2,C3,C4,C5] [--template FILE]\n";

// Needs exactly five parts and leaves colors as it was otherwise. Empty parts count, so "a,,b,c,d"
// passes with an empty second colour; whether a part names a colour is not checked here.
bool splitColors(const std::string& text, std::array<std::string, 5>& colors)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (parts.size() != colors.size())
        return false;
    for (std::size_t i = 0; i < colors.size(); ++i)
        colors[i] = parts[i];
    return true;
}

} // namespace

int runBuildCommand(const std::vector<std::string>& args, std::ostream& err)
{
    GallerySettings s;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A bare "--" counts as an option, while "-x" is taken as a folder.
        if (a.size() < 2 || a.compare(0, 2, "--") != 0) {
            positional.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) {
            err << "pixo: " << a << " needs a value\n" << kUsage;
            return 2;
        }
        // The next argument is the value whatever it looks like: "--title --rows" sets the title
        // to "--rows". Moving i on keeps it from being read again as an option.
        const std::string& v = args[++i];
        if (a == "--zoom")
            s.zoom = v;
        else if (a == "--prefix")
            s.prefix = v;
        else if (a == "--rows")
            s.rows = v;
        else if (a == "--per-row")
            s.perRow = v;
        else if (a == "--name")
            s.pageName = v;
        else if (a == "--title")
            s.title = v;
        else if (a == "--template") {
            s.useTemplate = true;
            s.templateFile = v;
        } else if (a == "--colors") {
            if (!splitColors(v, s.colors)) {
                err << "pixo: --colors takes five colours separated by commas\n" << kUsage;
                return 2;
            }
        } else {
            err << "pixo: unknown option " << a << "\n" << kUsage;
            return 2;
        }
    }
    if (positional.size() != 2) {
        err << kUsage;
        return 2;
    }
    const std::string& source = positional[0];
    s.output = positional[1];

    TThumbMaker thumbs;
    for (const std::string& name : vorn::listFiles(source, "*.jpg"))
        s.pictures.push_back(vorn::joinPath(source, name));
    thumbs.InFiles = s.pictures;
    thumbs.OnThumbCreated = [&](const std::string& file, int count, int total, const TJPEGImage&) {
        err << "[" << count << "/" << total << "] " << file << "\n";
    };

    PageBuilder builder;
    std::string last;
    builder.onMessage = [&](const std::string& text) {
        // Drops a message equal to the one just before it; the same text after a different one is
        // printed again.
        if (text != last)
            err << text << "\n";
        last = text;
    };
    try {
        builder.buildPages(s, thumbs);
        thumbs.MakeThumbs();
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return 1;
    }
    err << "DONE!!!!\n";
    return 0;
}

} // namespace pixo
