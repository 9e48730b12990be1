#include "commands/MenuKeys.h"

#include "commands/KeyCodeNames.h"
#include "commands/KeyCombo.h"
#include "menus/MenuItem.h"
#include "menus/MenuModel.h"

#include <QPointer>

#include <memory>
#include <mutex>
#include <vector>

namespace {

// The menu keys as key triggers, worked out once for each building of the key-name tables and
// each installed source: a key press that a shortcut matches asks for them.
struct Converted
{
    bool built = false;
    quint64 generation = 0;
    quint64 sourceCount = 0;
    std::vector<std::pair<std::shared_ptr<KeyCombo>, QString>> keys;
};

struct State
{
    std::mutex mutex;
    Converted converted;
    quint64 sourceCount = 0;
};

State& state()
{
    static State state;
    // Worked out afresh after every test: a source installed there is gone with it.
    static ProcessStateReset forget([] {
        const std::lock_guard<std::mutex> lock(state.mutex);
        state.converted = Converted();
        ++state.sourceCount;
    });
    return state;
}

// "&File" as the user reads it: "File" ("&&" stands for one "&").
QString withoutMnemonic(QString caption)
{
    caption.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return caption.trimmed();
}

} // namespace

ProcessHook<MenuKeys::Source>& MenuKeys::source()
{
    static ProcessHook<Source> hook;
    return hook;
}

void MenuKeys::install(Source source)
{
    MenuKeys::source().install(std::move(source));
    State& shared = state();
    const std::lock_guard<std::mutex> lock(shared.mutex);
    ++shared.sourceCount;
}

void MenuKeys::installFrom(const MenuModel& menus)
{
    install([model = QPointer<const MenuModel>(&menus)] {
        QList<Item> items;
        if (!model)
            return items;
        for (const MenuItem* item : model->allItems()) {
            if (item->isSeparatorItem() || item->shortcut().isEmpty())
                continue;
            QString name = withoutMnemonic(item->definedCaption());
            for (const MenuItem* holder = model->parentItem(item); holder; holder = model->parentItem(holder))
                name = withoutMnemonic(holder->definedCaption()) + QStringLiteral(" > ") + name;
            items.append({name, item->shortcut()});
        }
        return items;
    });
}

QString MenuKeys::holderOf(const InputCombo* trigger)
{
    const auto* key = dynamic_cast<const KeyCombo*>(trigger);
    if (key == nullptr)
        return QString();
    State& shared = state();
    const std::lock_guard<std::mutex> lock(shared.mutex);
    Converted& converted = shared.converted;
    if (!converted.built || converted.generation != KeyCodeNames::generation() ||
        converted.sourceCount != shared.sourceCount) {
        converted = Converted();
        converted.built = true;
        converted.sourceCount = shared.sourceCount;
        if (const Source items = source().get()) {
            for (const Item& item : items()) {
                if (item.keys.isEmpty())
                    continue;
                const QKeyCombination first = item.keys[0];
                if (auto combo = KeyCombo::fromKey(first.key(), 0, first.keyboardModifiers(), QString()))
                    converted.keys.emplace_back(std::move(combo), item.name);
            }
        }
        // Read after the conversion, which builds the tables when nothing has yet.
        converted.generation = KeyCodeNames::generation();
    }
    // The masks first: cheap, and most menu keys differ there.
    const qint64 modifiers = key->modifiers();
    for (const auto& [combo, name] : converted.keys) {
        if (combo->modifiers() == modifiers && combo->Operator_Compare(key) == 0)
            return name;
    }
    return QString();
}
