#pragma once
// The print-position designer's choice of items and the commands that change several items at once,
// without a window: the form keeps the lists and calls these.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TemplateRepository;

// The item of a list entry "caption=NAME": the text after the first "=", at most 50 characters.
QString designerEntryName(const QString& entry);

// The chosen items, in the order they were chosen. The item list writes CtlCName before the "=", the page
// and the groups CtlLabel, so two entries are the same item when their names match, whatever the caption.
class DesignerSelection {
public:
    const QStringList& entries() const { return m_entries; }
    QStringList names() const;
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // The current item: the name of the first entry; empty when nothing is chosen.
    QString current() const;
    // By item name; a bare name or a whole entry.
    bool contains(const QString& nameOrEntry) const;
    // Several: an item already chosen is not added again. Single: the list is emptied first.
    // Returns whether the entry was added.
    bool add(const QString& entry, bool several);
    bool remove(const QString& nameOrEntry);
    void clear() { m_entries.clear(); }
    void replace(const QStringList& entries);
    // The entries of all whose item is not chosen.
    QStringList inverted(const QStringList& all) const;

private:
    int indexOf(const QString& name) const;
    QStringList m_entries;
};

enum class BatchCommand {
    AlignLeft,
    AlignRight,
    AlignTop,
    AlignBottom,
    Widest,
    Tallest,
    Narrowest,
    Shortest,
    Wider,
    Narrower,
    Taller,
    Shorter,
    FontName,
    FontSize,
};

struct BatchSpec {
    enum class Kind { Extreme, Increase, Decrease, Set };
    Kind kind;
    QString column;
    bool largest = false;
    // Stored when the extreme is 0 or less; 0: the extreme as found.
    int fallback = 0;
    // Shown after the number of changed rows.
    QString successText;
};
const BatchSpec& batchSpec(BatchCommand command);
// What an extreme command stores.
int extremeTarget(const BatchSpec& spec, int extreme);
// Spreading from the first item: the item at position k (from 0) stands at first + k × increment.
QList<int> spreadPositions(int first, int increment, int count);
// The status after a command: the count and the success text, or "影响了0个项目！".
QString batchStatus(int changed, const QString& successText);

// The commands over the chosen items of one template. Database failures are thrown (DbError).
class DesignerBatch {
public:
    DesignerBatch(TemplateRepository& repository, int templateId) : m_repo(repository), m_id(templateId) {}

    struct Result {
        int changed = 0;
        // Items a decrease left as they were.
        QStringList refused;
    };
    // step: the width or height step of the increase and decrease commands; value: the font or size set.
    Result run(BatchCommand command, const QStringList& names, int step, const QString& value = QString());
    // Spreads along a column (CtlX or CtlY) from the first item; nothing when the first has no row.
    std::optional<int> spread(const QStringList& names, const QString& column, int increment);

private:
    TemplateRepository& m_repo;
    int m_id;
};
