// The game's blocking waits suspend the whole program (asyncify) on a promise that a keydown or
// a timer resolves, so nothing above the platform knows it runs inside a browser's event loop.
// The page's side (canvas, text field, key queue, audio, the end line) is page.js.

#include "backends/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "backends/page_input/page_keys.h"
#include "backends/page_input/spoken_text.h"
#include "platform/cp437.h"

namespace {

// Calls into page.js. A key comes as one number (see pageKey).
// clang-format off
EM_JS(void, pageOpen, (), { warenwettePage.open(); });
EM_JS(void, pageClose, (), { warenwettePage.close(); });
EM_JS(void, pageDraw, (const std::uint8_t* rgba, int size),
      { warenwettePage.draw(HEAPU8.subarray(rgba, rgba + size)); });
EM_JS(int, pageTakeKey, (), { return warenwettePage.takeKey(); });
EM_JS(void, pageDiscardKeys, (), { warenwettePage.discardKeys(); });
EM_ASYNC_JS(void, pageKeyArrival, (), { await warenwettePage.keyArrival(); });
EM_ASYNC_JS(void, pageSleep, (int milliseconds),
            { await new Promise((resume) => setTimeout(resume, milliseconds)); });
EM_JS(int, pageCentiseconds, (), { return warenwettePage.centisecondsSinceMidnight(); });
EM_JS(void, pageBeep, (), { warenwettePage.beep(); });
EM_JS(void, pageSpeak, (const char* news, const char* question),
      { warenwettePage.speak(UTF8ToString(news), UTF8ToString(question)); });
// The page keeps the recording as it grows, for the end line's download.
EM_JS(void, pageRecord, (const char* text), { warenwettePage.record(UTF8ToString(text)); });
EM_JS(int, pageCalm, (), { return warenwettePage.calm() ? 1 : 0; });
// The prize lists' pieces by number (the chosen file's bytes and name, the kept list's lines and
// name): the size of one, -1 when the page has none, and a copy of up to size bytes of it.
EM_JS(int, pagePrizeItemSize, (int item), { return warenwettePage.prizeItemSize(item); });
EM_JS(void, pagePrizeItemCopy, (int item, char* into, int size),
      { warenwettePage.prizeItemCopy(item, HEAPU8, into, size); });
EM_JS(void, pageKeepPrizes, (const char* name, const char* lines),
      { warenwettePage.keepPrizes(UTF8ToString(name), UTF8ToString(lines)); });
EM_JS(void, pageShowPrizeMessages, (const char* text),
      { warenwettePage.showPrizeMessages(UTF8ToString(text)); });
EM_JS(void, pageShowPrizesInPlay, (const char* name, int count),
      { warenwettePage.showPrizesInPlay(UTF8ToString(name), count); });
EM_JS(void, pageShowLine, (const char* line, int caret, int insert),
      { warenwettePage.showLine(UTF8ToString(line), caret, insert !== 0); });
// clang-format on

class WebPlatform : public ww::Platform {
  public:
    void open() override { pageOpen(); }

    void close() override {
        if (closed_)
            return;
        closed_ = true;
        pageClose();
    }

    void present(const ww::ScreenView& view, ww::PresentMoment moment) override {
        for (std::size_t i = 0; i < view.picture.size(); ++i) {
            const ww::Rgb rgb = ww::colourRgb(view.picture[i]);
            rgba_[4 * i] = rgb.red;
            rgba_[4 * i + 1] = rgb.green;
            rgba_[4 * i + 2] = rgb.blue;
            rgba_[4 * i + 3] = 255;
        }
        pageDraw(rgba_.data(), static_cast<int>(rgba_.size()));
        showLine(view);
        if (moment == ww::PresentMoment::lineEntry || moment == ww::PresentMoment::keyWait ||
            moment == ww::PresentMoment::end) {
            const ww::SpokenText spoken = spoken_.atWait(view);
            pageSpeak(spoken.news.c_str(), spoken.question.c_str());
        }
    }

    std::optional<ww::Key> pollKey() override {
        for (int item = pageTakeKey(); item >= 0; item = pageTakeKey()) {
            if (std::optional<ww::Key> key = ww::pageKey(item))
                return key;
            beep();  // a character code page 437 does not have
        }
        return std::nullopt;
    }

    ww::Key waitKey() override {
        for (;;) {
            if (std::optional<ww::Key> key = pollKey())
                return *key;
            pageKeyArrival();
        }
    }

    void discardTypedKeys() override { pageDiscardKeys(); }

    int centisecondsSinceMidnight() override { return pageCentiseconds(); }

    void beep() override { pageBeep(); }

    void hold(std::chrono::milliseconds duration) override {
        if (duration.count() > 0)
            pageSleep(static_cast<int>(duration.count()));
    }

    void nextLineEntry(int player) override { spoken_.entryAnnounced(player); }

    void playerNamed(int player, std::string_view name) override {
        spoken_.playerNamed(player, name);
    }

  private:
    // The text field holds the line being edited (empty outside a line entry), so that a screen
    // reader reads and echoes it. Every character of code page 437 is one UTF-16 unit in the
    // page, so the edit position is the caret as it is.
    static void showLine(const ww::ScreenView& view) {
        const std::optional<ww::EditedText>& edited = view.editedText;
        std::string line;
        if (edited) {
            for (const char code : edited->line)
                ww::appendUtf8(line, ww::cp437ToUnicode(static_cast<std::uint8_t>(code)));
        }
        const bool insert = view.editCursor && view.editCursor->insert;
        pageShowLine(line.c_str(), edited ? static_cast<int>(edited->position) : 0, insert ? 1 : 0);
    }

    std::array<std::uint8_t, ww::pictureWidth * ww::pictureHeight * 4> rgba_{};
    ww::SpokenScreen spoken_;
    bool closed_ = false;
};

}  // namespace

namespace ww {

std::unique_ptr<Platform> createWebPlatform() {
    return std::make_unique<WebPlatform>();
}

bool pageAsksForCalm() {
    return pageCalm() != 0;
}

void recordOnPage(const std::string& text) {
    pageRecord(text.c_str());
}

namespace {

// One piece of the page's prize lists, at most limit bytes of it.
std::optional<std::string> prizeItem(int item, std::size_t limit) {
    const int size = pagePrizeItemSize(item);
    if (size < 0)
        return std::nullopt;
    std::string bytes(std::min(static_cast<std::size_t>(size), limit), '\0');
    pagePrizeItemCopy(item, bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

// The page's list whose bytes and name are these pieces, if it has one.
std::optional<PagePrizeList> prizeList(int bytesItem, int nameItem, std::size_t limit) {
    std::optional<std::string> bytes = prizeItem(bytesItem, limit + 1);
    if (!bytes)
        return std::nullopt;
    return PagePrizeList{prizeItem(nameItem, 255).value_or(""), std::move(*bytes)};
}

}  // namespace

std::optional<PagePrizeList> takeChosenPrizeFile(std::size_t limit) {
    return prizeList(0, 1, limit);
}

std::optional<PagePrizeList> keptPrizeList(std::size_t limit) {
    return prizeList(2, 3, limit);
}

void keepPrizeList(const PagePrizeList& list) {
    pageKeepPrizes(list.name.c_str(), list.bytes.c_str());
}

void showPrizeMessages(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    pageShowPrizeMessages(text.c_str());
}

void showPrizesInPlay(const std::string& name, int count) {
    pageShowPrizesInPlay(name.c_str(), count);
}

}  // namespace ww
