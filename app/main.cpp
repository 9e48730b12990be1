#include <QApplication>
#include <QTextStream>

#include <clocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Verbexa"));
    QApplication::setApplicationName(QStringLiteral("Verbexa"));
    // libmpv refuses to start under a locale whose decimal point is not ".".
    std::setlocale(LC_NUMERIC, "C");
    QTextStream(stdout) << "Verbexa started" << Qt::endl;
    return 0;
}
