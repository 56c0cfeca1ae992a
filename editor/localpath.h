#pragma once
// File names between Qt's texts and the platform layer's byte strings: every
// name survives the trip through a QString, valid UTF-8 or not.
#include "platform/file_widgets.h"

#include <QString>

#include <string>

namespace vorn {

inline std::string localPath(const QString& path)
{
    return toPath(path);
}

inline QString fromLocalPath(const std::string& path)
{
    return fromPath(path);
}

} // namespace vorn
