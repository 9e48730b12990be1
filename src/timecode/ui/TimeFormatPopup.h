#pragma once

#include "timecode/TimeCode.h"

#include <QComboBox>
#include <QString>
#include <QtGlobal>

// The popup of wrappers (bracket styles) for inserted timecodes: "[x]", "x", "{x}", "(x)" and
// "<x>", each row labelled with an example timecode in its style and tagged (item data) with its
// wrapper. The owner sets the three example fields beside it and calls updateExamples(); the
// selection stays on its row. Nothing is selected until the owner calls setFormat().
class TimeFormatPopup : public QComboBox
{
    Q_OBJECT

public:
    explicit TimeFormatPopup(QWidget* parent = nullptr);

    // The wrapper of the row (empty for a row that does not exist).
    QString getFormat(int row) const;
    // Selects the first row whose wrapper equals the text, letter case ignored; else row 0.
    void setFormat(const QString& wrapper);
    // Labels the rows anew from the fields below.
    void updateExamples();

    // The example shown in every row: "00:01:23" with the last frame of mFPS unless frames are
    // omitted, after "reel_001 " when the source name is included.
    QString getExampleText() const;

    bool fIncludeSourceName = false;
    bool fOmitFrames = false;
    qint64 mFPS = TimeCode::kDefaultRate;

private:
    void addFormat(const QString& wrapper, const QString& example);
    void buildPopup();
};
