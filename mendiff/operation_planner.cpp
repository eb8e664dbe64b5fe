#include "operation_planner.h"

#include "patch_encoder.h"

int positioningCost(int64_t literal, int64_t shift) {
    if (shift == 0 || (literal > 0 && shift == literal))
        return 0;
    if (shift > 0 && shift < literal)
        return 2;
    int64_t hop = shift > literal ? shift - literal : -shift;
    return 2 + lengthNumberSize(static_cast<int32_t>(hop));
}

namespace {

class Planner {
public:
    Planner(Bytes changed, OperationSink& sink) : changed_(changed), sink_(sink) {}

    void copy(Copy next) {
        int64_t literal = next.target - (pending_.target + pending_.length);
        int64_t shift = next.source - (pending_.source + pending_.length);
        // Data that ends in 0xA7 costs a doubled escape. Taking the next
        // copy's first byte into the data (when it has no role after ESC)
        // lets the two go out as one lone escape, and costs nothing where the
        // data is replaced bytes or a BKT follows; only after pure inserts at
        // the original position would it cost a DEL.
        if (literal > 0 && shift != 0 && next.length >= 2 && changed_.data[next.target - 1] == ESC &&
            !hasRoleAfterEscape(changed_.data[next.target])) {
            ++next.target;
            ++next.source;
            --next.length;
            ++literal;
            ++shift;
        }
        // Inserted data a byte or two after a copy that went on by chance: the
        // BKT back costs more than giving those bytes back to the data.
        if (literal > 0 && shift >= -2 && shift < 0) {
            const int32_t giveBack = static_cast<int32_t>(-shift);
            if (pending_.length > giveBack) {
                pending_.length -= giveBack;
            } else if (next.length > giveBack) {
                next.target += giveBack;
                next.source += giveBack;
                next.length -= giveBack;
            }
        }
        emitPending();
        data(next.target - literalStart_, next.source - position_);
        pending_ = next;
    }

    void finish() {
        emitPending();
        int32_t literal = changed_.size - literalStart_;
        if (literal > 0)
            put(INS, literal, changed_.data + literalStart_);
    }

private:
    void emitPending() {
        if (pending_.length > 0)
            put(EQL, pending_.length);
        literalStart_ = pending_.target + pending_.length;
        position_ = pending_.source + pending_.length;
        pending_.length = 0;
        pending_.target = literalStart_;
        pending_.source = static_cast<int32_t>(position_);
    }

    // The `literal` bytes before the next copy, then the hop to its source.
    void data(int64_t literal, int64_t shift) {
        const uint8_t* bytes = changed_.data + literalStart_;
        int32_t length = static_cast<int32_t>(literal);
        if (literal == 0) {
            hop(shift);
        } else if (shift == 0) {
            put(INS, length, bytes);
        } else if (shift == literal) {
            put(MOD, length, bytes);
        } else if (shift > 0 && shift < literal) {
            // Replaced bytes last, so that a lone escape can end them.
            int32_t replaced = static_cast<int32_t>(shift);
            put(INS, length - replaced, bytes);
            put(MOD, replaced, bytes + length - replaced);
        } else if (shift > literal) {
            put(MOD, length, bytes);
            hop(shift - literal);
        } else {
            put(INS, length, bytes);
            hop(shift);
        }
    }

    void hop(int64_t shift) {
        if (shift > 0)
            put(DEL, static_cast<int32_t>(shift));
        if (shift < 0)
            put(BKT, static_cast<int32_t>(-shift));
    }

    void put(PatchByte opcode, int32_t length, const uint8_t* data = nullptr) {
        sink_.put(Operation{opcode, length, data});
    }

    Bytes changed_;
    OperationSink& sink_;
    // The last copy, whose EQL waits until the data after it is planned; at
    // the start an empty copy at the beginning of both files.
    Copy pending_ = {0, 0, 0};
    int32_t literalStart_ = 0;
    int64_t position_ = 0;
};

}  // namespace

void planOperations(Bytes changed, const std::vector<Copy>& copies, OperationSink& sink) {
    Planner planner(changed, sink);
    for (const Copy& copy : copies)
        planner.copy(copy);
    planner.finish();
}
