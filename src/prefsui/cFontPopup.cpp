#include "prefsui/cFontPopup.h"

#include <QFontDatabase>

cFontPopup::cFontPopup(QWidget* parent) : QComboBox(parent)
{
    buildFontList();
    setCurrentIndex(-1);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < mFonts.size())
            Q_EMIT fontSelected(mFonts.at(index));
    });
}

void cFontPopup::buildFontList()
{
    mFonts = QFontDatabase::families();
    std::sort(mFonts.begin(), mFonts.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    clear();
    addItems(mFonts);
}

qsizetype cFontPopup::fontIndex(const QString& name) const
{
    for (qsizetype i = 0; i < mFonts.size(); ++i) {
        if (mFonts.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void cFontPopup::setToFont(const QString& name)
{
    const qsizetype index = fontIndex(name);
    if (index >= 0)
        setCurrentIndex(static_cast<int>(index));
    // A font that is not installed here (the factory font on a system without it, a document from
    // another system) selects no row, but the box names it rather than standing blank.
    else
        setPlaceholderText(name);
}
