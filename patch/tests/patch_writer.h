// Writes a patch item by item and, beside it, the file that applying the
// patch to `original` must give. Used by the round-trip tests and by the
// benchmark's case maker.
#pragma once

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string_view>

#include "patch_format.h"

class PatchWriter {
public:
    // `lonePairs`: write 0xA7 followed by a byte without a role as the two
    // bytes of a lone escape rather than ESC ESC and the byte.
    PatchWriter(std::string_view original, std::ostream& patch, std::ostream& expected, bool lonePairs = true)
        : original_(original), patch_(patch), expected_(expected), lonePairs_(lonePairs) {}

    int64_t position() const { return position_; }

    void copy(int32_t length) {
        if (position_ < 0 || position_ + length > static_cast<int64_t>(original_.size()))
            throw std::logic_error("copy outside the original");
        operation(0xA3, length);
        expected_.write(original_.data() + position_, length);
        position_ += length;
    }
    void skip(int32_t length) {
        operation(0xA4, length);
        position_ += length;
    }
    void back(int32_t length) {
        operation(0xA2, length);
        position_ -= length;
    }
    void modify(std::string_view bytes) {
        modeSwitch(0xA6);
        data(bytes);
        position_ += static_cast<int64_t>(bytes.size());
    }
    void insert(std::string_view bytes) {
        modeSwitch(0xA5);
        data(bytes);
    }

private:
    void operation(uint8_t opcode, int32_t length) {
        patch_.put(static_cast<char>(0xA7));
        patch_.put(static_cast<char>(opcode));
        uint8_t bytes[longestLengthNumber];
        patch_.write(reinterpret_cast<const char*>(bytes), writeLengthNumber(length, bytes));
        mode_ = opcode;
    }
    void modeSwitch(uint8_t opcode) {
        if (mode_ == opcode) return;
        patch_.put(static_cast<char>(0xA7));
        patch_.put(static_cast<char>(opcode));
        mode_ = opcode;
    }
    void data(std::string_view bytes) {
        expected_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i) {
            uint8_t byte = static_cast<uint8_t>(bytes[i]);
            patch_.put(static_cast<char>(byte));
            if (byte != 0xA7) continue;
            bool pairFollows = i + 1 < bytes.size() && !hasRoleAfterEscape(static_cast<uint8_t>(bytes[i + 1]));
            if (lonePairs_ && pairFollows) {
                patch_.put(bytes[++i]);
            } else {
                patch_.put(static_cast<char>(0xA7));
            }
        }
    }

    std::string_view original_;
    std::ostream& patch_;
    std::ostream& expected_;
    bool lonePairs_;
    uint8_t mode_ = 0;
    int64_t position_ = 0;
};
