#include "toolkit_setup.h"

#include <QByteArray>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QString>
#include <QVersionNumber>
#include <QtGlobal>

namespace {

constexpr char IntegrationVariable[] = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";
// Names no integration, so Qt loads none.
constexpr char NoIntegration[] = "none";

QtMessageHandler previousHandler = nullptr;

// Qt says twice that the integration it was told to load is not there: that
// is the point, so those two lines are not shown; everything else is.
void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && context.category && qstrcmp(context.category, "qt.qpa.wayland") == 0 &&
        (message.startsWith(QLatin1String("Failed to load client buffer integration")) ||
         message.startsWith(QLatin1String("Available client buffer integrations"))))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

// From this release on Qt's Wayland plugin draws frames without any client
// buffer integration.
const QVersionNumber FramesWithoutIntegration(6, 8);

} // namespace

void PrepareToolkit(bool compositorDrawsFrames)
{
    if (qEnvironmentVariableIsSet(IntegrationVariable))
        return;
    if (!compositorDrawsFrames && QLibraryInfo::version() < FramesWithoutIntegration)
        return;
    qputenv(IntegrationVariable, NoIntegration);
    previousHandler = qInstallMessageHandler(FilterMessages);
}
