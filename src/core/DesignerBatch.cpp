#include "core/DesignerBatch.h"

#include "core/TemplateRepository.h"

#include <QHash>

QString designerEntryName(const QString& entry)
{
    const qsizetype at = entry.indexOf(QLatin1Char('='));
    return (at < 0 ? entry : entry.mid(at + 1)).left(50);
}

QStringList DesignerSelection::names() const
{
    QStringList out;
    out.reserve(m_entries.size());
    for (const QString& e : m_entries)
        out << designerEntryName(e);
    return out;
}

QString DesignerSelection::current() const
{
    return m_entries.isEmpty() ? QString() : designerEntryName(m_entries.first());
}

int DesignerSelection::indexOf(const QString& name) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (designerEntryName(m_entries.at(i)) == name)
            return i;
    }
    return -1;
}

bool DesignerSelection::contains(const QString& nameOrEntry) const
{
    return indexOf(designerEntryName(nameOrEntry)) >= 0;
}

bool DesignerSelection::add(const QString& entry, bool several)
{
    if (!several)
        m_entries.clear();
    else if (contains(entry))
        return false;
    m_entries.append(entry);
    return true;
}

bool DesignerSelection::remove(const QString& nameOrEntry)
{
    const int at = indexOf(designerEntryName(nameOrEntry));
    if (at < 0)
        return false;
    m_entries.removeAt(at);
    return true;
}

void DesignerSelection::replace(const QStringList& entries)
{
    m_entries = entries;
}

QStringList DesignerSelection::inverted(const QStringList& all) const
{
    QStringList out;
    for (const QString& e : all) {
        if (!contains(e))
            out << e;
    }
    return out;
}

const BatchSpec& batchSpec(BatchCommand command)
{
    using K = BatchSpec::Kind;
    static const QHash<BatchCommand, BatchSpec> specs = {
        {BatchCommand::AlignLeft, {K::Extreme, QStringLiteral("CtlX"), false, 0, QStringLiteral("批量修改最左对齐成功！")}},
        {BatchCommand::AlignRight, {K::Extreme, QStringLiteral("CtlX"), true, 0, QStringLiteral("批量修改最右对齐成功！")}},
        {BatchCommand::AlignTop, {K::Extreme, QStringLiteral("CtlY"), false, 0, QStringLiteral("批量修改距最顶对齐成功！")}},
        {BatchCommand::AlignBottom, {K::Extreme, QStringLiteral("CtlY"), true, 0, QStringLiteral("批量修改距最底对齐成功！")}},
        {BatchCommand::Widest, {K::Extreme, QStringLiteral("CtlW"), true, 120, QStringLiteral("批量修改等量宽度（最宽）成功！")}},
        {BatchCommand::Tallest, {K::Extreme, QStringLiteral("CtlH"), true, 40, QStringLiteral("批量修改等量高度（最高）成功！")}},
        {BatchCommand::Narrowest, {K::Extreme, QStringLiteral("CtlW"), false, 35, QStringLiteral("个批量修改等量宽度(最窄)成功！")}},
        {BatchCommand::Shortest, {K::Extreme, QStringLiteral("CtlH"), false, 40, QStringLiteral("个批量修改等量高度(最矮)成功！")}},
        {BatchCommand::Wider, {K::Increase, QStringLiteral("CtlW"), false, 0, QStringLiteral("个批量加宽成功！")}},
        {BatchCommand::Narrower, {K::Decrease, QStringLiteral("CtlW"), false, 0, QStringLiteral("个批量减宽成功！")}},
        {BatchCommand::Taller, {K::Increase, QStringLiteral("CtlH"), false, 0, QStringLiteral("个批量加高成功！")}},
        {BatchCommand::Shorter, {K::Decrease, QStringLiteral("CtlH"), false, 0, QStringLiteral("个批量减高成功！")}},
        {BatchCommand::FontName, {K::Set, QStringLiteral("CtlFontName"), false, 0, QStringLiteral("修改字体成功！！")}},
        {BatchCommand::FontSize, {K::Set, QStringLiteral("CtlFontSize"), false, 0, QStringLiteral("修改字号（字体大小）成功！")}},
    };
    return *specs.find(command);
}

int extremeTarget(const BatchSpec& spec, int extreme)
{
    return extreme <= 0 && spec.fallback > 0 ? spec.fallback : extreme;
}

QList<int> spreadPositions(int first, int increment, int count)
{
    QList<int> out;
    for (int k = 0; k < count; ++k)
        out << first + k * increment;
    return out;
}

QString batchStatus(int changed, const QString& successText)
{
    return changed > 0 ? QString::number(changed) + successText : QStringLiteral("影响了0个项目！");
}

DesignerBatch::Result DesignerBatch::run(BatchCommand command, const QStringList& names, int step, const QString& value)
{
    Result r;
    if (names.isEmpty())
        return r;
    const BatchSpec& spec = batchSpec(command);
    QList<TemplateRepository::ItemValue> values;
    switch (spec.kind) {
    case BatchSpec::Kind::Extreme: {
        const int target = extremeTarget(spec, m_repo.columnExtreme(m_id, names, spec.column, spec.largest));
        for (const QString& n : names)
            values.append({n, spec.column, target});
        r.changed = m_repo.setItemValues(m_id, values);
        break;
    }
    case BatchSpec::Kind::Set:
        for (const QString& n : names)
            values.append({n, spec.column, value});
        r.changed = m_repo.setItemValues(m_id, values);
        break;
    case BatchSpec::Kind::Increase:
        r.changed = m_repo.increaseItems(m_id, names, spec.column, step);
        break;
    case BatchSpec::Kind::Decrease:
        r.changed = m_repo.decreaseItems(m_id, names, spec.column, step, &r.refused);
        break;
    }
    return r;
}

std::optional<int> DesignerBatch::spread(const QStringList& names, const QString& column, int increment)
{
    if (names.isEmpty())
        return std::nullopt;
    const std::optional<TemplateItem> first = m_repo.item(m_id, names.first());
    if (!first)
        return std::nullopt;
    const int start = (column.compare(QStringLiteral("CtlY"), Qt::CaseInsensitive) == 0 ? first->ctlY : first->ctlX).value;
    const QList<int> at = spreadPositions(start, increment, int(names.size()));
    QList<TemplateRepository::ItemValue> values;
    for (int k = 1; k < names.size(); ++k)
        values.append({names.at(k), column, at.at(k)});
    return m_repo.setItemValues(m_id, values);
}
