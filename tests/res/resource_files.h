#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <cstdint>

// The bytes of a built-in resource (":/res/...") or of a file in res/.
inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline QString SourceFile(const char* name)
{
    return QStringLiteral(TANDRIL_RES_DIR "/") + QLatin1String(name);
}

// A little-endian field of a Windows file header.
inline std::uint32_t LittleEndian(const QByteArray& bytes, int offset, int size)
{
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | std::uint8_t(bytes[offset + i]);
    return v;
}
