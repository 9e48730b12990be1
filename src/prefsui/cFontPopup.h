#pragma once

#include <QComboBox>
#include <QStringList>

// A popup of every installed font family in name order. The owner shows the current font with
// setToFont() and learns the user's choice by fontSelected().
class cFontPopup : public QComboBox
{
    Q_OBJECT

public:
    explicit cFontPopup(QWidget* parent = nullptr);

    // The first listed name equal to name, letter case ignored; -1 for none.
    qsizetype fontIndex(const QString& name) const;
    bool fontAvailable(const QString& name) const { return fontIndex(name) != -1; }
    // Selects the font's row; a name not listed leaves the selection as it was, and the box shows
    // that name while no row is selected.
    void setToFont(const QString& name);
    const QStringList& fonts() const { return mFonts; }

Q_SIGNALS:
    void fontSelected(const QString& fontName);

private:
    void buildFontList();

    QStringList mFonts;
};
