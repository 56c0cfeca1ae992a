#pragma once
// File names between Qt's texts and the platform layer's byte strings.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

namespace vorn {

inline std::string localPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

inline QString fromLocalPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace vorn
