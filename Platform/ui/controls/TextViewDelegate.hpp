#pragma once
// What an editable text view asks and tells its delegate (held weakly). The defaults allow
// everything. Changes and selections are the user's; setting the text from code tells nothing.

#include <string>

#include "Platform/ui/text/AttributedString.hpp"

namespace platform {

class TextView;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    // A UTF-16 range of the text and what replaces it.
    virtual bool textViewShouldChangeText(TextView&, TextRange, const std::string& /*replacement*/) { return true; }
    virtual void textViewDidChange(TextView&) {}
    virtual void textViewDidChangeSelection(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
};

}  // namespace platform
