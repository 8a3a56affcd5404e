#include "installer/RunAndWait.h"

#include <QProcess>
#include <QStringList>

namespace velorin::installer {

bool RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
                const std::function<void()>& processEvents) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list << QString::fromStdString(argument);
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(QString::fromStdString(program), list);
    if (!process.waitForStarted(-1)) {
        return false;
    }
    while (!process.waitForFinished(10)) {
        if (process.state() == QProcess::NotRunning) {
            break;
        }
        if (processEvents) {
            processEvents();
        }
    }
    return true;
}

}  // namespace velorin::installer
