#pragma once
// A sentence as the window keeps what it said: the way to word it, not its text, so that a sentence still in
// sight is said again in the new language after a language change (the failure's kind and its arguments are kept
// in the maker, which translates when it is called). A plain text (a message made once, a name) is a wording
// that gives itself back in every language. GUI thread (the maker translates).
#include <QString>

#include <concepts>
#include <functional>
#include <utility>

namespace kvr::gui {

class Wording {
public:
    Wording() = default;
    // A text that stays as it is.
    Wording(QString text) : text_(std::move(text)) {}
    // A maker called now and again at each language change; it must stay valid as long as the sentence is kept
    // (it holds its arguments by value).
    template <typename Maker>
    requires(std::invocable<const Maker&>&& std::convertible_to<std::invoke_result_t<const Maker&>, QString> &&
             !std::convertible_to<Maker, QString>) Wording(Maker maker)
        : make_(std::move(maker)), text_(make_()) {}

    // The sentence as last worded.
    const QString& text() const { return text_; }
    // Whether it can be worded again (false for a plain text).
    bool worded() const { return static_cast<bool>(make_); }
    // Words it again in the interface language (a plain text stays); true when the text changed.
    bool reword() {
        if (!make_) return false;
        QString again = make_();
        if (again == text_) return false;
        text_ = std::move(again);
        return true;
    }

private:
    std::function<QString()> make_;
    QString text_;
};

}  // namespace kvr::gui
