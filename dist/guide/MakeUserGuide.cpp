// Makes the user guide that F1 opens from the README's user sections, from
// "First time with a real panel" up to the source tree, as one HTML page.
//   delva_make_user_guide README.md user-guide.html

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>

#include <cstdio>

namespace {

const QString kFirstSection = QStringLiteral("\n## First time with a real panel\n");
const QString kFirstDeveloperSection = QStringLiteral("\n## Source tree\n");

QString UserSections(const QString& strReadme)
{
    const qsizetype nBegin = strReadme.indexOf(kFirstSection);
    const qsizetype nEnd = strReadme.indexOf(kFirstDeveloperSection);
    if (nBegin < 0 || nEnd < nBegin)
        return {};
    QString strSections = strReadme.mid(nBegin, nEnd - nBegin);
    // The markers of the runnable examples are for the README's test.
    strSections.remove(QRegularExpression(QStringLiteral("<!--[^>]*-->\\n?")));
    return QStringLiteral("# DELVA user guide\n") + strSections;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: delva_make_user_guide README.md user-guide.html\n", stderr);
        return 2;
    }
    QFile readme(arguments.at(1));
    if (!readme.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    const QString strGuide = UserSections(QString::fromUtf8(readme.readAll()));
    if (strGuide.isEmpty()) {
        std::fprintf(stderr, "%s has no user sections\n", qPrintable(arguments.at(1)));
        return 1;
    }
    QTextDocument document;
    document.setMarkdown(strGuide);
    document.setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("DELVA user guide"));
    QSaveFile html(arguments.at(2));
    if (!html.open(QIODevice::WriteOnly) || html.write(document.toHtml().toUtf8()) < 0 || !html.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments.at(2)));
        return 1;
    }
    return 0;
}
