#include "app_title.h"

#include "app_texts.h"

#include <QCoreApplication>

QString DefaultTitle(const QString& executablePath)
{
    const std::u16string title = DefaultTitle(executablePath.toStdU16String(), [](const std::u16string& s) {
        return QString::fromStdU16String(s).toLower().toStdU16String();
    });
    return QString::fromStdU16String(title);
}

QString ApplicationTitle()
{
    return DefaultTitle(QCoreApplication::applicationFilePath());
}
