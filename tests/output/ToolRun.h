// Runs an independent reader (pdftotext, xmllint, Debian's python3 with openpyxl) on a file
// a test wrote and gives back what it printed.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace orv::test {

struct ToolOutput {
    int exitCode = -1;
    std::string out, err;
};

inline ToolOutput runTool(const std::vector<std::string>& argv, const QByteArray& input = {}) {
    QProcess p;
    QStringList args;
    for (size_t i = 1; i < argv.size(); ++i) args << QString::fromStdString(argv[i]);
    p.start(QString::fromStdString(argv.at(0)), args);
    if (!p.waitForStarted(10000)) return {-1, {}, "cannot start " + argv.at(0)};
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
}

// Debian's python, which has python3-openpyxl (a python of the user's PATH may not).
inline const char* DebianPython = "/usr/bin/python3";

}  // namespace orv::test
