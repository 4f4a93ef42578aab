// Test support: a shape code block written as words with labels, the
// offset words that name them resolved when the one-level file is made.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/render/shape_fixture.h"

// A code block under construction: words, labels and offset words that name them.
class Code {
public:
    Code() { words_.push_back(0); }  // B
    Code& w(std::initializer_list<int> words) {
        for (int word : words) words_.push_back(word);
        return *this;
    }
    // An offset word to a label (a byte offset from the offset word).
    Code& to(const std::string& label) {
        fixups_.emplace_back(words_.size(), label);
        words_.push_back(0);
        return *this;
    }
    Code& at(const std::string& label) {
        labels_[label] = words_.size();
        return *this;
    }
    ShapeFile file() const {
        std::vector<int> words = words_;
        for (const auto& [index, label] : fixups_)
            words[index] = 2 * (static_cast<int>(labels_.at(label)) - static_cast<int>(index));
        ShapeFile file;
        std::size_t start = file.add({words[0]});
        for (std::size_t i = 1; i < words.size(); ++i) file.add({words[i]});
        file.add({0xFFFF});
        file.level(1, 0x7FFF, 0, start);
        return file;
    }

private:
    std::vector<int> words_;
    std::map<std::string, std::size_t> labels_;
    std::vector<std::pair<std::size_t, std::string>> fixups_;
};

