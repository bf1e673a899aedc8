#include "platform/MailHandOver.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace orv::platform {

std::vector<std::string> xdgEmailArguments(const MailMessage& m) {
    std::vector<std::string> a{"--utf8"};
    if (!m.subject.empty()) a.insert(a.end(), {"--subject", m.subject});
    if (!m.body.empty()) a.insert(a.end(), {"--body", m.body});
    if (!m.attachment.empty()) a.insert(a.end(), {"--attach", m.attachment});
    // the address alone: a name beside it would have to be quoted for a mailto address
    if (!m.toAddress.empty()) a.push_back(m.toAddress);
    return a;
}

MailResult SendMail(const MailMessage& m, const std::string& program) {
    MailResult r;
    const QString exe = QStandardPaths::findExecutable(QString::fromStdString(program));
    if (exe.isEmpty()) {
        r.error = "Programa za pošiljanje e-pošte ni mogoče najti (" + program +
                  " iz paketa xdg-utils). Datoteko za prilogo najdete v mapi Izpisi/Eposta.";
        return r;
    }
    QStringList args;
    for (const auto& s : xdgEmailArguments(m)) args << QString::fromStdString(s);
    auto* p = new QProcess;
    p->setProgram(exe);
    p->setArguments(args);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start();
    if (!p->waitForStarted(10000)) {
        r.error = "Programa za pošiljanje e-pošte ni mogoče zagnati: " + p->errorString().toStdString();
        delete p;
        return r;
    }
    // xdg-email returns once the client has the message; one that keeps it waiting is left
    // running for the user, and goes when it ends
    if (!p->waitForFinished(20000)) {
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        r.handedOver = true;
        return r;
    }
    const bool ok = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    const int code = p->exitCode();
    delete p;
    if (!ok) {
        r.error = code == 3 ? "Na računalniku ni nastavljenega programa za e-pošto (xdg-email ga ne najde)."
                            : "Programa za e-pošto ni bilo mogoče odpreti (xdg-email, koda " + std::to_string(code) + ").";
        return r;
    }
    r.handedOver = true;
    return r;
}

}  // namespace orv::platform
