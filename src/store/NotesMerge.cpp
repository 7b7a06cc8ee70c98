/*
 * Merges three versions of a notes file, as lists of lines, in three ways. match pairs each line
 * of one list with at most one line of another in four steps: equal lines at the common start and
 * end, then the longest in-order run of equal lines, then the most alike notes between those
 * anchors, and last any unchanged lines that moved. mergeNotes matches base to ours and base to
 * theirs, and decides each base note from which side changed which attributes. It then adds the
 * notes new on either side and orders everything by one side's order, with the other side's notes
 * inserted after the note they follow there. A content conflict keeps ours and adds theirs as an
 * offset copy.
 */
#include "store/NotesMerge.h"

#include <QHash>

#include <algorithm>
#include <list>
#include <optional>

namespace
{

using A = NoteAttribute;

// One NoteValues per line, at the same index.
std::vector<NoteValues> valuesOf(const QStringList &lines)
{
    std::vector<NoteValues> values;
    values.reserve(std::size_t(lines.size()));
    for (const QString &line : lines)
        values.emplace_back(line);
    return values;
}

// How alike two versions of a note are; 0 when nothing that names a note
// (its title, its text, its place) is the same.
int likeness(const NoteValues &a, const NoteValues &b)
{
    const bool name = a[A::Name] == b[A::Name];
    const bool text = a[A::Text] == b[A::Text];
    const bool place = a[A::Left] == b[A::Left] && a[A::Top] == b[A::Top];
    if (!name && !text && !place)
        return 0;
    // Example: same name and place but other text gives 4 + 3 = 7 before the extras; the most any
    // pair can reach is 22.
    int score = (name ? 4 : 0) + (text ? 4 : 0) + (place ? 3 : 0);
    if (a[A::Table] == b[A::Table])
        score += 2;
    if (a[A::Picture] == b[A::Picture] && a[A::SlidePath] == b[A::SlidePath])
        score += 2;
    if (a[A::Width] == b[A::Width] && a[A::Height] == b[A::Height])
        score += 1;
    for (const A other : {A::TitleColor, A::MemoColor, A::View, A::Check, A::Alarm, A::SlideSwitch})
        if (a[other] == b[other])
            score += 1;
    return score;
}

// Largest order-keeping pairing of a[a0, a1) with b[b0, b1) by weight.
template <typename Weight> void pairInOrder(int a0, int a1, int b0, int b1, Weight weight, std::vector<int> &aToB)
{
    const int n = a1 - a0, m = b1 - b0;
    if (n <= 0 || m <= 0)
        return;
    // A huge stretch of changed lines (a file rewritten in another order):
    // pair greedily in order instead of filling a table of n × m.
    if (qint64(n) * m > 4'000'000) {
        // Each line of a looks at most 64 lines past the last pairing in b and takes the first
        // with positive weight, so pairs stay in order but need not be the best.
        int j = b0;
        for (int i = a0; i < a1 && j < b1; ++i) {
            for (int k = j; k < std::min(b1, j + 64); ++k) {
                if (weight(i, k) > 0) {
                    aToB[std::size_t(i)] = k;
                    j = k + 1;
                    break;
                }
            }
        }
        return;
    }
    // best(i, j) is the largest total weight for pairing a from a0+i on with b from b0+j on; row n
    // and column m stay 0.
    std::vector<int> best(std::size_t(n + 1) * std::size_t(m + 1), 0);
    auto at = [&](int i, int j) -> int & { return best[std::size_t(i) * std::size_t(m + 1) + std::size_t(j)]; };
    for (int i = n - 1; i >= 0; --i)
        for (int j = m - 1; j >= 0; --j) {
            const int w = weight(a0 + i, b0 + j);
            at(i, j) = std::max({at(i + 1, j), at(i, j + 1), w > 0 ? w + at(i + 1, j + 1) : 0});
        }
    // Walks from (0, 0) following the choice that made each value. Example: a = [x, y], b = [y]
    // gives best(0, 0) = 1; w(x, y) = 0 and best(1, 0) = 1, so x is skipped, then y pairs with y.
    for (int i = 0, j = 0; i < n && j < m;) {
        const int w = weight(a0 + i, b0 + j);
        if (w > 0 && at(i, j) == w + at(i + 1, j + 1)) {
            aToB[std::size_t(a0 + i)] = b0 + j;
            ++i;
            ++j;
        } else if (at(i, j) == at(i + 1, j)) {
            ++i;
        } else {
            ++j;
        }
    }
}

std::vector<int> match(const QStringList &from, const std::vector<NoteValues> &fromValues, const QStringList &to,
    const std::vector<NoteValues> &toValues)
{
    const int n = int(from.size()), m = int(to.size());
    std::vector<int> result(std::size_t(n), -1);
    // Unchanged lines first: they anchor everything between them. Most
    // changes touch a few notes, so the common start and end are taken
    // before the table.
    int head = 0;
    while (head < n && head < m && from.at(head) == to.at(head)) {
        result[std::size_t(head)] = head;
        ++head;
    }
    int tail = 0;
    // Bounded by what head left, so head and tail never overlap: from [a] to [a, a], head takes
    // one line and tail takes none.
    while (tail < n - head && tail < m - head && from.at(n - 1 - tail) == to.at(m - 1 - tail)) {
        result[std::size_t(n - 1 - tail)] = m - 1 - tail;
        ++tail;
    }
    // Weight 1 for equal lines only, so this finds the longest common subsequence of the middle.
    pairInOrder(
        head, n - tail, head, m - tail, [&](int i, int j) { return from.at(i) == to.at(j) ? 1 : 0; }, result);
    // Between two anchors, a changed note is the one most like it.
    int i = 0, j = 0;
    // Each pass covers one gap, from just after the previous anchor to the next one in both lists;
    // the last gap runs to n and m.
    while (i <= n) {
        int nextI = i;
        while (nextI < n && result[std::size_t(nextI)] < 0)
            ++nextI;
        const int nextJ = nextI < n ? result[std::size_t(nextI)] : m;
        pairInOrder(
            i, nextI, j, nextJ,
            [&](int a, int b) { return likeness(fromValues[std::size_t(a)], toValues[std::size_t(b)]); }, result);
        if (nextI >= n)
            break;
        i = nextI + 1;
        j = nextJ + 1;
    }
    // An unchanged note that moved to another place in the file.
    std::vector<bool> taken(std::size_t(m), false);
    for (const int k : result)
        if (k >= 0)
            taken[std::size_t(k)] = true;
    // Free target lines are grouped by text; each unpaired source line takes the first equal free
    // line, so duplicates pair up in order.
    QHash<QString, QList<int>> free;
    for (int k = 0; k < m; ++k)
        if (!taken[std::size_t(k)])
            free[to.at(k)].append(k);
    for (int k = 0; k < n; ++k) {
        if (result[std::size_t(k)] >= 0)
            continue;
        if (auto it = free.find(from.at(k)); it != free.end() && !it->isEmpty())
            result[std::size_t(k)] = it->takeFirst();
    }
    return result;
}

// Maps each target index to its source index, or -1; size is the target's length.
std::vector<int> inverse(const std::vector<int> &map, qsizetype size)
{
    std::vector<int> back(std::size_t(size), -1);
    for (std::size_t i = 0; i < map.size(); ++i)
        if (map[i] >= 0)
            back[std::size_t(map[i])] = int(i);
    return back;
}

// True when matched base indexes fall somewhere along the list, as in [0, 2, 1]; unmatched entries
// are skipped.
bool reordered(const std::vector<int> &toBase)
{
    int last = -1;
    for (const int b : toBase) {
        if (b < 0)
            continue;
        if (b < last)
            return true;
        last = b;
    }
    return false;
}

// One note of the result, with the indexes it came from on each side, or -1.
struct Item {
    QString line;
    int ours = -1;
    int theirs = -1;
    std::optional<QString> copyLine; // theirs' version, shown beside it
    QString copyName;
};

// Moves the note by CopyOffset on both axes; if X or Y is not an integer, the copy is the
// unchanged line.
QString offsetCopy(const QString &line)
{
    NoteValues v(line);
    bool okX = false, okY = false;
    const int x = v[A::Left].trimmed().toInt(&okX);
    const int y = v[A::Top].trimmed().toInt(&okY);
    if (!okX || !okY)
        return line;
    v[A::Left] = QString::number(x + CopyOffset);
    v[A::Top] = QString::number(y + CopyOffset);
    return patchNoteLine(line, v, bitOf(A::Left) | bitOf(A::Top));
}

} // namespace

QStringList MergeResult::lines() const
{
    QStringList all;
    all.reserve(qsizetype(notes.size()));
    for (const MergedNote &n : notes)
        all.append(n.line);
    return all;
}

// For each line of from, its index in to, or -1.
std::vector<int> matchNotes(const QStringList &from, const QStringList &to)
{
    return match(from, valuesOf(from), to, valuesOf(to));
}

MergeResult mergeNotes(
    const QStringList &base, const QStringList &ours, const QStringList &theirs, const MergeOptions &options)
{
    const auto B = valuesOf(base), O = valuesOf(ours), T = valuesOf(theirs);
    const std::vector<int> baseToOurs = match(base, B, ours, O);
    const std::vector<int> baseToTheirs = match(base, B, theirs, T);
    const std::vector<int> oursToBase = inverse(baseToOurs, ours.size());
    const std::vector<int> theirsToBase = inverse(baseToTheirs, theirs.size());

    // The same note added on both sides is one note.
    std::vector<int> theirsAddedAsOurs(std::size_t(theirs.size()), -1);
    {
        // Our unmatched lines, keyed by text. Each unmatched line of theirs takes the first equal
        // one, so two identical additions become one note, while a third equal line stays
        // separate.
        QHash<QString, QList<int>> oursAdded;
        for (int o = 0; o < ours.size(); ++o)
            if (oursToBase[std::size_t(o)] < 0)
                oursAdded[ours.at(o)].append(o);
        for (int t = 0; t < theirs.size(); ++t) {
            if (theirsToBase[std::size_t(t)] >= 0)
                continue;
            auto it = oursAdded.find(theirs.at(t));
            if (it != oursAdded.end() && !it->isEmpty())
                theirsAddedAsOurs[std::size_t(t)] = it->takeFirst();
        }
    }
    // A note added only on their side.
    auto theirsAddition
        = [&](int t) { return theirsToBase[std::size_t(t)] < 0 && theirsAddedAsOurs[std::size_t(t)] < 0; };

    std::vector<Item> items;
    std::vector<int> itemOfOurs(std::size_t(ours.size()), -1), itemOfTheirs(std::size_t(theirs.size()), -1);
    // Records which item each side's index ended in; the ordering below reads these.
    auto add = [&](Item item) {
        const int id = int(items.size());
        if (item.ours >= 0)
            itemOfOurs[std::size_t(item.ours)] = id;
        if (item.theirs >= 0)
            itemOfTheirs[std::size_t(item.theirs)] = id;
        items.push_back(std::move(item));
    };

    for (int b = 0; b < base.size(); ++b) {
        const int o = baseToOurs[std::size_t(b)];
        const int t = baseToTheirs[std::size_t(b)];
        // The bits of the attributes each side changed against base; 0 when that side has no such
        // note.
        const AttributeMask oursChanged = o >= 0 ? B[std::size_t(b)].differences(O[std::size_t(o)]) : 0;
        const AttributeMask theirsChanged = t >= 0 ? B[std::size_t(b)].differences(T[std::size_t(t)]) : 0;
        if (o < 0 && t < 0)
            continue;
        if (t < 0) {
            // Removed there: it stays only if it was changed here.
            if (oursChanged)
                add({ours.at(o), o, -1, {}, {}});
            continue;
        }
        // Removed here: it stays only if they changed it.
        if (o < 0) {
            if (theirsChanged)
                add({theirs.at(t), -1, t, {}, {}});
            continue;
        }
        // Only they changed it, or neither did: their line is taken.
        if (!oursChanged) {
            add({theirs.at(t), o, t, {}, {}});
            continue;
        }
        if (!theirsChanged) {
            add({ours.at(o), o, t, {}, {}});
            continue;
        }
        const NoteValues &mine = O[std::size_t(o)];
        const NoteValues &other = T[std::size_t(t)];
        NoteValues merged = mine;
        bool contentConflict = false;
        // Indexed by our line; a short or empty list counts as nothing unsaved.
        const AttributeMask unsaved
            = std::size_t(o) < options.oursUnsaved.size() ? options.oursUnsaved[std::size_t(o)] : 0;
        // Per attribute: if they did not change it, or both sides agree, ours stays. If only they
        // changed it, theirs is taken. If both changed a content attribute, that is a conflict and
        // ours stays. If both changed any other attribute, theirs is taken unless oursWins is set
        // or ours is unsaved.
        for (int a = 0; a < NoteAttributeCount; ++a) {
            const auto attribute = NoteAttribute(a);
            const AttributeMask bit = bitOf(attribute);
            if (!(theirsChanged & bit) || mine[attribute] == other[attribute])
                continue;
            if (!(oursChanged & bit)) {
                merged[attribute] = other[attribute];
            } else if (bit & ContentAttributes) {
                contentConflict = true;
            } else if (!options.oursWins && !(unsaved & bit)) {
                merged[attribute] = other[attribute];
            }
        }
        Item item {{}, o, t, {}, {}};
        if (contentConflict) {
            // The other side kept ours as a second note already: its
            // arrangement is taken, so both sides end alike.
            bool keptThere = false;
            // keptThere: a note added only on their side has our version's content.
            for (int u = 0; u < theirs.size() && !keptThere; ++u)
                keptThere = theirsAddition(u) && T[std::size_t(u)].sameContent(mine);
            bool keptHere = false;
            // keptHere: another of our notes already has their content, so no copy is added.
            for (int u = 0; u < ours.size() && !keptHere; ++u)
                keptHere = u != o && O[std::size_t(u)].sameContent(other);
            if (keptThere) {
                for (int a = 0; a < NoteAttributeCount; ++a)
                    if (bitOf(NoteAttribute(a)) & ContentAttributes)
                        merged[NoteAttribute(a)] = other[NoteAttribute(a)];
            } else if (!keptHere) {
                item.copyLine = offsetCopy(theirs.at(t));
                item.copyName = other[A::Name];
            }
        }
        // Only the changed attributes are rewritten, so the rest of our line stays byte for byte.
        const AttributeMask patched = mine.differences(merged);
        item.line = patched ? patchNoteLine(ours.at(o), merged, patched) : ours.at(o);
        add(std::move(item));
    }
    for (int o = 0; o < ours.size(); ++o)
        if (oursToBase[std::size_t(o)] < 0)
            add({ours.at(o), o, -1, {}, {}});
    for (int t = 0; t < theirs.size(); ++t) {
        // Their addition that equals one of ours shares our item, so it appears once, where ours
        // puts it.
        if (const int o = theirsAddedAsOurs[std::size_t(t)]; o >= 0)
            itemOfTheirs[std::size_t(t)] = itemOfOurs[std::size_t(o)];
        else if (theirsToBase[std::size_t(t)] < 0)
            add({theirs.at(t), -1, t, {}, {}});
    }

    // The skeleton side gives the order; the other side's notes go in after
    // the note they follow there.
    const bool oursFirst = reordered(oursToBase);
    const std::vector<int> &skeleton = oursFirst ? itemOfOurs : itemOfTheirs;
    const std::vector<int> &rest = oursFirst ? itemOfTheirs : itemOfOurs;
    std::list<int> order;
    std::vector<std::list<int>::iterator> placed(items.size(), order.end());
    std::vector<bool> isPlaced(items.size(), false);
    for (const int id : skeleton) {
        if (id < 0 || isPlaced[std::size_t(id)])
            continue;
        placed[std::size_t(id)] = order.insert(order.end(), id);
        isPlaced[std::size_t(id)] = true;
    }
    auto after = order.end(); // end: before the first note
    // An item already placed moves the insertion point to itself. A new item goes right after that
    // point, or at the very front when nothing came before it, and becomes the new point. Example:
    // skeleton A C, rest A B C gives A B C.
    for (const int id : rest) {
        if (id < 0)
            continue;
        if (isPlaced[std::size_t(id)]) {
            after = placed[std::size_t(id)];
            continue;
        }
        auto where = after == order.end() ? order.begin() : std::next(after);
        after = placed[std::size_t(id)] = order.insert(where, id);
        isPlaced[std::size_t(id)] = true;
    }

    MergeResult result;
    result.notes.reserve(items.size());
    // Each conflict copy follows its note, with no record of ours and flagged true; copiedNames
    // lists their names in the same order.
    for (const int id : order) {
        const Item &item = items[std::size_t(id)];
        result.notes.push_back({item.line, item.ours, false});
        if (item.copyLine) {
            result.notes.push_back({*item.copyLine, -1, true});
            result.copiedNames.append(item.copyName);
        }
    }
    return result;
}
