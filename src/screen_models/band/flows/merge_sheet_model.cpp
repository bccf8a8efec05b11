/*
 * Holds a merge offer together with the index of the chosen target and builds the sheet's
 * sentences from both. The texts are worked out on each call, so a new choice shows the next time
 * they are read. The index starts at the first target and changes only to positions inside the
 * offer's list; the target texts therefore need an offer with at least one target.
 */
#include "screen_models/band/flows/merge_sheet_model.h"

MergeSheetModel::MergeSheetModel(LocalBandMergeOffer offer, const std::optional<QString> &preferredTargetId) : m_offer(std::move(offer))
{
    // An absent or unknown preferred id leaves the index at 0.
    for (int i = 0; i < static_cast<int>(m_offer.targets.size()); ++i)
        if (preferredTargetId && m_offer.targets[i].id() == *preferredTargetId)
            m_target = i;
}

void MergeSheetModel::chooseTarget(int index)
{
    // An index outside the list is ignored and the earlier choice stays, which keeps the lookup in
    // target() in range.
    if (index >= 0 && index < static_cast<int>(m_offer.targets.size()))
        m_target = index;
}

QString MergeSheetModel::title() const
{
    return QStringLiteral("You have ") + m_offer.itemSummary() + QStringLiteral(" on this device");
}

QString MergeSheetModel::body() const
{
    return QStringLiteral("They live in \"") + m_offer.band.name() +
           QStringLiteral("\", which never left this device. Add them to your band so they are backed up and shared?");
}

std::optional<QString> MergeSheetModel::matchLine() const
{
    // A target without an entry counts as 0 matches and so gives no line.
    const qint64 matches = m_offer.duplicatesByTarget.value(target().id(), 0);
    if (matches <= 0)
        return std::nullopt;
    const QString tail = target().name() + QStringLiteral(". Both copies are kept - nothing is replaced.");
    if (matches == 1)
        return QStringLiteral("1 song already has a match in ") + tail;
    return QString::number(matches) + QStringLiteral(" songs already have a match in ") + tail;
}

QString MergeSheetModel::moveLine()
{
    return QStringLiteral("Nothing is copied or deleted - the songs move, and the local band retires.");
}

bool MergeSheetModel::sameNameAsSource() const
{
    // Case and outer spaces are ignored: "Garage " and "garage" count as the same name, and the
    // button then reads "Add to garage (shared) (Y)" for the target "garage".
    return m_offer.band.name().trimmed().toLower() == target().name().trimmed().toLower();
}

QString MergeSheetModel::buttonTargetLabel() const
{
    return target().name() + (sameNameAsSource() ? QStringLiteral(" (shared)") : QString());
}

QString MergeSheetModel::confirmLabel() const
{
    return QStringLiteral("Add to ") + buttonTargetLabel() + QStringLiteral(" (Y)");
}

QString MergeSheetModel::confirmTooltip() const
{
    return QStringLiteral("Add to ") + buttonTargetLabel();
}
