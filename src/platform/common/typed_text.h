// The text typed between two passes, for the backends' TakeTypedText: a fixed buffer, so
// that typing allocates nothing, filled while text input is on and emptied by each take.
#pragma once

#include <cstddef>

class TypedText {
  public:
    // Turns text input on or off; turning it either way forgets what was not yet taken.
    void set_on(bool on);
    bool on() const { return on_; }
    // Adds UTF-8 text typed now; nothing while off. What does not fit is dropped, a whole
    // character at a time.
    void add(const char* text);
    // Moves the text into buffer as TakeTypedText does; the bytes moved.
    int take(char* buffer, int size);

  private:
    static constexpr std::size_t kRoom = 256;
    char text_[kRoom] = {};
    std::size_t length_ = 0;
    bool on_ = false;
};

// The byte length of the longest start of text, at most limit bytes, that ends on a whole
// character (a cut never splits a UTF-8 sequence).
std::size_t whole_characters_within(const char* text, std::size_t length, std::size_t limit);
