/*
 * Compiles a keyboard layout from its names and tells which text a key types on its own.
 * sessionNames() gathers the names from the system's keyboard file and lets the environment
 * override them, while named() takes them from its caller. The constructor turns them into a
 * context, a keymap and a state, each needing the one before. The state is never fed a key press,
 * so a lookup does not depend on earlier ones. When a step fails, the state stays null and every
 * lookup gives empty text.
 */
#include "platform/XkbKeyboardLayout.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <xkbcommon/xkbcommon.h>

namespace {

// The X11 key code of a Linux key code: X11 keeps the first eight codes free.
constexpr int kX11Offset = 8;

QString environmentValue(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// XKBLAYOUT="de" and the like, as the system's keyboard set-up writes them.
void readSystemKeyboardFile(XkbKeyboardLayout::Names& names)
{
    // A file that cannot be opened leaves the names as they were, for the environment or the "us"
    // fallback to fill.
    QFile file(QStringLiteral("/etc/default/keyboard"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // Quotes are optional: XKBLAYOUT="de" and XKBLAYOUT=de both give the key XKBLAYOUT and the
    // value de. A line starting with # does not match.
    static const QRegularExpression line(QStringLiteral("^\\s*(XKB[A-Z]+)\\s*=\\s*\"?([^\"]*)\"?\\s*$"));
    QTextStream in(&file);
    while (!in.atEnd()) {
        const auto match = line.match(in.readLine());
        if (!match.hasMatch())
            continue;
        const QString key = match.captured(1);
        const QString value = match.captured(2).trimmed();
        if (key == QLatin1String("XKBMODEL"))
            names.model = value;
        else if (key == QLatin1String("XKBLAYOUT"))
            names.layout = value;
        else if (key == QLatin1String("XKBVARIANT"))
            names.variant = value;
        else if (key == QLatin1String("XKBOPTIONS"))
            names.options = value;
    }
}

} // namespace

XkbKeyboardLayout::XkbKeyboardLayout(const Names& names)
{
    // The flag keeps xkbcommon from reading the XKB_DEFAULT_* variables itself, so a layout made
    // by named() does not change with the environment.
    mContext = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (mContext == nullptr)
        return;
    // ruleNames only points into these byte arrays, so they must live until the keymap is
    // compiled.
    const QByteArray rules = names.rules.toUtf8();
    const QByteArray model = names.model.toUtf8();
    const QByteArray layout = names.layout.toUtf8();
    const QByteArray variant = names.variant.toUtf8();
    const QByteArray options = names.options.toUtf8();
    xkb_rule_names ruleNames{};
    // A null name asks xkbcommon for its built-in default.
    ruleNames.rules = rules.isEmpty() ? nullptr : rules.constData();
    ruleNames.model = model.isEmpty() ? nullptr : model.constData();
    ruleNames.layout = layout.isEmpty() ? nullptr : layout.constData();
    ruleNames.variant = variant.isEmpty() ? nullptr : variant.constData();
    ruleNames.options = options.isEmpty() ? nullptr : options.constData();
    mKeymap = xkb_keymap_new_from_names(mContext, &ruleNames, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (mKeymap == nullptr)
        return;
    mState = xkb_state_new(mKeymap);
}

XkbKeyboardLayout::~XkbKeyboardLayout()
{
    if (mState != nullptr)
        xkb_state_unref(mState);
    if (mKeymap != nullptr)
        xkb_keymap_unref(mKeymap);
    if (mContext != nullptr)
        xkb_context_unref(mContext);
}

QString XkbKeyboardLayout::unmodifiedText(int evdevCode) const
{
    if (mState == nullptr || evdevCode < 0)
        return QString();
    // For example, the A key has Linux code 30 and is looked up as 38.
    const auto key = static_cast<xkb_keycode_t>(evdevCode + kX11Offset);
    if (!xkb_keymap_key_get_name(mKeymap, key))
        return QString();
    // A fresh state holds no modifier and no latched dead key, so this is the key's plain level.
    char buffer[64] = {};
    // The length returned is the one needed, even if the buffer was too small, so 64 or more means
    // cut text and is refused below.
    const int length = xkb_state_key_get_utf8(mState, key, buffer, sizeof buffer);
    if (length <= 0 || length >= static_cast<int>(sizeof buffer))
        return QString();
    return QString::fromUtf8(buffer, length);
}

XkbKeyboardLayout::Names XkbKeyboardLayout::sessionNames()
{
    Names names;
    readSystemKeyboardFile(names);
    const QString rules = environmentValue("XKB_DEFAULT_RULES");
    const QString model = environmentValue("XKB_DEFAULT_MODEL");
    const QString layout = environmentValue("XKB_DEFAULT_LAYOUT");
    const QString variant = environmentValue("XKB_DEFAULT_VARIANT");
    const QString options = environmentValue("XKB_DEFAULT_OPTIONS");
    if (!rules.isEmpty())
        names.rules = rules;
    if (!model.isEmpty())
        names.model = model;
    if (!layout.isEmpty()) {
        // Layout and variant are replaced as a pair, even by an empty variant, because a variant
        // from the file belongs to the file's layout.
        names.layout = layout;
        names.variant = variant;
    }
    if (!options.isEmpty())
        names.options = options;
    if (names.layout.isEmpty())
        names.layout = QStringLiteral("us");
    // A list of layouts ("us,de") names the first as the one without a group switch.
    names.layout = names.layout.section(QLatin1Char(','), 0, 0);
    // Variants are listed in step with the layouts: "us,de" with ",nodeadkeys" gives "us" and no
    // variant.
    names.variant = names.variant.section(QLatin1Char(','), 0, 0);
    return names;
}

std::shared_ptr<XkbKeyboardLayout> XkbKeyboardLayout::named(const QString& layout, const QString& variant)
{
    Names names;
    names.layout = layout;
    names.variant = variant;
    return std::make_shared<XkbKeyboardLayout>(names);
}
