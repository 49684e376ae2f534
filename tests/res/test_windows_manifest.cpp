#include "resource_files.h"

#include <QtCore/QSet>
#include <QtCore/QXmlStreamReader>

#include <gtest/gtest.h>

// Windows refuses to start a program whose manifest is malformed, and ignores
// settings in the wrong namespace, so both are checked here.
TEST(WindowsManifest, IsWellFormedAndDeclaresDpiControlsAndLevel)
{
    const QByteArray manifest = ReadAll(SourceFile("tandril.manifest"));
    ASSERT_FALSE(manifest.isEmpty());

    QSet<QString> found;
    QXmlStreamReader xml(manifest);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString ns = xml.namespaceUri().toString();
        const QString name = xml.name().toString();
        const QXmlStreamAttributes a = xml.attributes();
        if (name == u"assemblyIdentity" && a.value(QLatin1String("name")) == u"Microsoft.Windows.Common-Controls"
            && a.value(QLatin1String("version")) == u"6.0.0.0" && ns == u"urn:schemas-microsoft-com:asm.v1")
            found << QStringLiteral("common controls 6");
        else if (name == u"requestedExecutionLevel" && a.value(QLatin1String("level")) == u"asInvoker"
                 && ns == u"urn:schemas-microsoft-com:asm.v3")
            found << QStringLiteral("asInvoker");
        else if (name == u"dpiAware" && ns == u"http://schemas.microsoft.com/SMI/2005/WindowsSettings"
                 && xml.readElementText() == u"true/pm")
            found << QStringLiteral("dpiAware");
        else if (name == u"dpiAwareness" && ns == u"http://schemas.microsoft.com/SMI/2016/WindowsSettings"
                 && xml.readElementText() == u"PerMonitorV2, PerMonitor")
            found << QStringLiteral("dpiAwareness");
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    EXPECT_EQ(found, (QSet<QString>{"common controls 6", "asInvoker", "dpiAware", "dpiAwareness"}));
}
