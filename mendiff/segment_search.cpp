#include "segment_search.h"

void SegmentSearch::run() {
    int64_t at = start_;
    int64_t spread = firstSpread;
    while (at < end_) {
        Candidate next = spread == resumeSpread ? foreseen(at) : resume(at, spread);
        // (A segment's first copy is often the short end of a longer one.)
        if (next.found() && next.length < longEnough && next.target + next.length < changed_.size &&
            spread != firstSpread)
            next = nearOrFar(next, at);
        if (!next.found())
            next = scan(at);
        if (!next.found())
            break;
        at = take(next);
        spread = resumeSpread;
        report(at);
    }
    report(end_);
}

// The best match anywhere in the original at `target`, from the
// positions that the index samples.
Candidate SegmentSearch::anywhere(int64_t target, bool further) {
    if (changed_.size - target < OriginalIndex::gramLength || original_.size < OriginalIndex::gramLength)
        return Candidate();
    const OriginalMatch match = index_.find(changed_.data + target, changed_.size - target, position_, further);
    if (match.length == 0)
        return Candidate();
    return candidate(target, match.source, match.length);
}

// The same at `target` or a few bytes after, so that a match from any
// position of the original is seen; `take` grows it back to `target`.
// The runs further on in the new file are looked up too: a run that the
// original holds in many places may have lost the place of the longest
// match from the table.
Candidate SegmentSearch::anywhereFrom(int64_t target) {
    Candidate best;
    for (int64_t at = target; at < target + OriginalIndex::stride && at + OriginalIndex::gramLength <= changed_.size;
         ++at)
        index_.prefetch(changed_.data + at);
    for (int64_t at = target; at < target + OriginalIndex::stride; ++at)
        consider(best, anywhere(at, true));
    return best;
}

// The copy that `near`, found near the last one and short, gives way
// to: the longest match anywhere, where it saves more and leads on to
// copies that cost less for each byte they make. Such a match is looked
// for at every new byte up to where `near` begins, not only at the two
// ends: in text, where short copies come from anywhere, it often begins
// between.
Candidate SegmentSearch::nearOrFar(const Candidate& near, int64_t at) {
    Candidate far = anywhereFrom(at);
    for (int64_t target = at + OriginalIndex::stride; target < near.target; ++target)
        consider(far, anywhere(target));
    if (near.target != at)
        consider(far, anywhereFrom(near.target));
    if (!better(far, near))
        return near;
    // A match as long as a search measures needs no weighing.
    if (far.length >= measured || far.source - far.target == near.source - near.target)
        return far;
    return cheaper(near, far);
}

// New bytes with no copy near: every byte is a possible start of a
// match anywhere, of the original going on after replaced bytes, or of
// the original going on after inserted bytes.
Candidate SegmentSearch::scan(int64_t from) {
    for (int64_t target = from; target < end_; ++target) {
        if (target + prefetchAhead + OriginalIndex::gramLength <= changed_.size)
            index_.prefetch(changed_.data + target + prefetchAhead);
        Candidate best = candidatesAt(target);
        if (best.found()) {
            // A better match may begin a byte or two later.
            for (int64_t later = target + 1; later <= target + scanLookahead && later < end_; ++later)
                consider(best, candidatesAt(later));
            return best;
        }
        if ((target & 0xFFFF) == 0)
            report(target);
    }
    return Candidate();
}

Candidate SegmentSearch::candidatesAt(int64_t target) {
    Candidate best = tryAt(target, target + diagonal_);
    consider(best, tryAt(target, breakSource_));
    consider(best, anywhere(target));
    return best;
}

// Records the copy, grown backwards over the data before it and forwards
// as far as it goes; returns where it ends.
int64_t SegmentSearch::take(Candidate c) {
    c = grown(c);
    copies_.push_back(
        Copy{static_cast<int32_t>(c.target), static_cast<int32_t>(c.source), static_cast<int32_t>(c.length)});
    follow(c);
    return literalStart_;
}

// The candidate grown backwards over the data before it and forwards as
// far as it goes.
Candidate SegmentSearch::grown(Candidate c) const {
    int64_t back =
        commonSuffix(changed_.data + c.target, original_.data + c.source, std::min(c.target - literalStart_, c.source));
    c.target -= back;
    c.source -= back;
    c.length = matchLength(c.target, c.source, end_ + segmentSpill - c.target);
    return c;
}

void SegmentSearch::follow(const Candidate& c) {
    literalStart_ = c.target + c.length;
    position_ = c.source + c.length;
    breakSource_ = position_;
    diagonal_ = c.source - c.target;
}

// Patch bytes of the data before `c` (grown), the way to its source and
// its EQL.
int64_t SegmentSearch::stepCost(const Candidate& c) const {
    const int64_t literal = c.target - literalStart_;
    return (literal > 0 ? literal + 2 : 0) + positioningCost(literal, c.source - position_) + 2 +
           lengthNumberSize(static_cast<int32_t>(c.length));
}

// Where taking `first` and then aheadSteps copies near it, as the
// search would find them, leads and what it costs; the search stays
// where it was. The copies found on the way are kept in `steps`.
SegmentSearch::Path SegmentSearch::ahead(const Candidate& first, Foreseen& steps) {
    const int64_t position = position_, literalStart = literalStart_, diagonal = diagonal_, breakSource = breakSource_;
    int64_t cost = 0;
    steps.count = 0;
    Candidate c = grown(first);
    for (int step = 0;; ++step) {
        cost += stepCost(c);
        follow(c);
        if (step == aheadSteps || literalStart_ >= end_)
            break;
        Candidate next = resume(literalStart_, resumeSpread);
        steps.step[steps.count++] = ForeseenStep{literalStart_, position_, diagonal_, next};
        if (!next.found())
            break;
        c = grown(next);
    }
    const Path path{literalStart_, cost};
    position_ = position;
    literalStart_ = literalStart;
    diagonal_ = diagonal;
    breakSource_ = breakSource;
    return path;
}

// The cheaper of two ways on for each byte it makes, `near` where they
// cost the same: each followed aheadSteps copies on. The copies that the
// way taken found on are kept for the search, which goes the same way.
Candidate SegmentSearch::cheaper(const Candidate& near, const Candidate& far) {
    Foreseen nearSteps, farSteps;
    const Path a = ahead(near, nearSteps), b = ahead(far, farSteps);
    const int64_t start = literalStart_;
    const bool takeFar = b.cost * (a.end - start) < a.cost * (b.end - start);
    foreseen_ = takeFar ? farSteps : nearSteps;
    foreseenNext_ = 0;
    return takeFar ? far : near;
}

// The copy near the last one from `at`: the one that weighing found
// there, when the search stands where it stood then.
Candidate SegmentSearch::foreseen(int64_t at) {
    while (foreseenNext_ < foreseen_.count) {
        const ForeseenStep& step = foreseen_.step[foreseenNext_++];
        if (step.at == at && step.position == position_ && step.diagonal == diagonal_)
            return step.next;
        if (step.at >= at)
            break;
    }
    foreseen_.count = 0;
    return resume(at, resumeSpread);
}

void SegmentSearch::report(int64_t at) {
    if (progress_ == nullptr)
        return;
    at = std::min(at, end_);
    if (at > reported_) {
        progress_->searched += at - reported_;
        reported_ = at;
    }
}
