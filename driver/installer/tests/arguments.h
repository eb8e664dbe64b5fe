// An argv-style array built from strings, for feeding the parser.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

// Keeps a list of words together with a null-ended array of pointers into them, so that a test can
// hand a parser the argument count and array that main would get.
class Arguments {
public:
    Arguments(std::initializer_list<std::string> words) : words_(words) { point(); }
    explicit Arguments(std::vector<std::string> words) : words_(std::move(words)) { point(); }
    // The pointers are built anew, since copied ones would still lead into the other object's
    // words.
    Arguments(const Arguments& other) : words_(other.words_) { point(); }
    Arguments& operator=(const Arguments&) = delete;

    int16_t count() const { return static_cast<int16_t>(words_.size()); }
    char** values() { return pointers_.data(); }
    std::string joined() const
    {
        std::string text;
        for (const std::string& word : words_)
            text += (text.empty() ? "" : " ") + word;
        return text;
    }

private:
    void point()
    {
        for (std::string& word : words_)
            pointers_.push_back(word.data());
        pointers_.push_back(nullptr);
    }

    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};
