// Writes a patch item by item and, beside it, the file that applying the
// patch to `original` must give. Used by the round-trip tests and by the
// benchmark's case maker.
#pragma once

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string_view>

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

    // Writes the length number in its shortest form, or, with `wide`, in the
    // four-byte form.
    static void writeLength(std::ostream& out, int32_t value, bool wide = false) {
        if (!wide && value >= 1 && value <= 252) {
            out.put(static_cast<char>(value - 1));
        } else if (!wide && value >= 253 && value <= 508) {
            out.put(static_cast<char>(0xFC));
            out.put(static_cast<char>(value - 253));
        } else if (!wide && value >= 0 && value <= 65535) {
            out.put(static_cast<char>(0xFD));
            out.put(static_cast<char>(value >> 8));
            out.put(static_cast<char>(value));
        } else {
            uint32_t bits = static_cast<uint32_t>(value);
            out.put(static_cast<char>(0xFE));
            for (int shift = 24; shift >= 0; shift -= 8) out.put(static_cast<char>(bits >> shift));
        }
    }

private:
    void operation(uint8_t opcode, int32_t length) {
        patch_.put(static_cast<char>(0xA7));
        patch_.put(static_cast<char>(opcode));
        writeLength(patch_, length);
        mode_ = opcode;
    }
    void modeSwitch(uint8_t opcode) {
        if (mode_ == opcode) return;
        patch_.put(static_cast<char>(0xA7));
        patch_.put(static_cast<char>(opcode));
        mode_ = opcode;
    }
    static bool hasRoleAfterEscape(uint8_t byte) { return byte >= 0xA2 && byte <= 0xA7; }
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
