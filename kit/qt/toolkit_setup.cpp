#include "toolkit_setup.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

namespace {

constexpr char IntegrationVariable[] = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";
// Names no integration, so Qt loads none.
constexpr char NoIntegration[] = "none";

QtMessageHandler previousHandler = nullptr;
// The filter goes in once, however often the setting is made.
bool filtering = false;
bool compositorFrames = true;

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

} // namespace

void PrepareToolkit(bool compositorDrawsFrames)
{
    compositorFrames = compositorDrawsFrames;
    if (qEnvironmentVariableIsSet(IntegrationVariable))
        return;
    qputenv(IntegrationVariable, NoIntegration);
    if (!filtering) {
        filtering = true;
        previousHandler = qInstallMessageHandler(FilterMessages);
    }
}

bool CompositorDrawsFrames() { return compositorFrames; }
