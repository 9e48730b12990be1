/*
 * Keeps a list of encodings in step with the rows of a combo box: row n shows the caption of
 * mEncodings[n]. Only addEncoding extends both together, so rows must not be added, removed or
 * sorted in another way.
 */
#include "exportui/EncodingsPopup.h"

EncodingsPopup::EncodingsPopup(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("EncodingsPopup"));
}

void EncodingsPopup::addEncoding(const TextEncoding& encoding, const QString& caption)
{
    // The encoding goes in first, because adding the first row selects it and signals listeners,
    // who may call getEncoding.
    mEncodings.push_back(encoding);
    addItem(caption.isEmpty() ? encoding.internetName() : caption);
}

const TextEncoding& EncodingsPopup::getEncoding() const
{
    const int row = currentIndex();
    if (row < 0 || row >= static_cast<int>(mEncodings.size()))
        return TextEncoding::utf8();
    return mEncodings[static_cast<std::size_t>(row)];
}

void EncodingsPopup::loadTextEncodings()
{
    for (const TextEncoding& encoding : TextEncoding::exportEncodings())
        addEncoding(encoding, encoding.displayName());
    setCurrentIndex(0);
}

void EncodingsPopup::setEncoding(const TextEncoding* encoding)
{
    if (encoding != nullptr) {
        for (std::size_t row = 0; row < mEncodings.size(); ++row) {
            if (mEncodings[row] == *encoding) {
                setCurrentIndex(static_cast<int>(row));
                return;
            }
        }
    }
    setCurrentIndex(count() > 0 ? 0 : -1);
}
