// The preview-pane bench's stopwatch (bench/wine_preview_pane.sh), not part
// of the product: moves through an open drop-down list of a running
// swaplin.exe with the arrow keys and times how soon the preview pane shows
// each pack's picture.
//
//   bench_preview_pane TITLE LIST STEPS PERIOD
//
// The window titled exactly TITLE must be in front with its list LIST open
// (the script opens it). The stopwatch presses Down STEPS times, then Up
// STEPS times, as keyboard input (SendInput): with PERIOD 0 the next key
// follows as soon as the pane has drawn the last one's pack (as fast as the
// window goes); with PERIOD > 0 the keys come every PERIOD ms whatever the
// pane shows, as a key held down repeats. For each key it prints
//
//   key DIRECTION N MICROSECONDS
//
// the time from the key to the pane's text (control 2100) naming the pack
// the key selected (or one further on) with "Picture ..." as its state: the
// picture drawn. "key DIRECTION N timeout" when that took over 3 s. Then
// "skipped N": the keys whose pack the pane never showed alone, when keys
// came faster than the pane drew. Exit code 0 when done, 1 for bad usage, 2
// when there is no such window or list.
#include <windows.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "probe/find_window.h"

namespace {

constexpr int kPane = 2100;
constexpr long long kTimeout = 3000000;

LARGE_INTEGER frequency;

long long now() {
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return counter.QuadPart * 1000000 / frequency.QuadPart;
}

std::vector<std::wstring> listItems(HWND list) {
    std::vector<std::wstring> items;
    const int count = static_cast<int>(::SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const int length = static_cast<int>(::SendMessageW(list, CB_GETLBTEXTLEN, i, 0));
        std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
        ::SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
        items.push_back(text);
    }
    return items;
}

// The entry whose picture the pane has drawn, or -1: its text is the row's
// name, the pack's name and "Picture W x H", one a line.
int drawnEntry(HWND pane, const std::vector<std::wstring>& items) {
    std::wstring text = probe::windowText(pane);
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at == text.size() || text[at] == L'\n') {
            std::wstring line = text.substr(start, at - start);
            if (!line.empty() && line.back() == L'\r') line.pop_back();
            lines.push_back(line);
            start = at + 1;
        }
    }
    if (lines.size() < 3 || lines[2].rfind(L"Picture ", 0) != 0) return -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == lines[1]) return static_cast<int>(i);
    return -1;
}

void press(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &input, sizeof input);
}

struct Key {
    int target;
    long long sent;
};

// One pass of `steps` keys from entry `from` in direction `step` (+1 Down,
// -1 Up).
int pass(HWND pane, const std::vector<std::wstring>& items, int from, int step, int steps, int period) {
    const WORD key = step > 0 ? VK_DOWN : VK_UP;
    const char* direction = step > 0 ? "down" : "up";
    std::deque<Key> waiting;
    int sentKeys = 0, skipped = 0, at = from;
    long long nextKey = now();
    while (sentKeys < steps || !waiting.empty()) {
        const long long time = now();
        const bool due = period > 0 ? time >= nextKey : waiting.empty();
        if (sentKeys < steps && due) {
            at += step;
            press(key, false);
            if (period == 0) press(key, true);
            waiting.push_back(Key{at, now()});
            ++sentKeys;
            nextKey += static_cast<long long>(period) * 1000;
        }
        const int drawn = drawnEntry(pane, items);
        const long long seen = now();
        while (!waiting.empty()) {
            const Key& first = waiting.front();
            const bool reached = drawn >= 0 && (step > 0 ? drawn >= first.target : drawn <= first.target);
            if (reached) {
                if (drawn != first.target) ++skipped;
                std::printf("key %s %d %lld\n", direction, first.target, seen - first.sent);
            } else if (seen - first.sent > kTimeout) {
                std::printf("key %s %d timeout\n", direction, first.target);
            } else {
                break;
            }
            waiting.pop_front();
        }
        ::Sleep(0);
    }
    if (period > 0) press(key, true);
    std::printf("skipped %d\n", skipped);
    std::fflush(stdout);
    return at;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: bench_preview_pane TITLE LIST STEPS PERIOD\n");
        return 1;
    }
    ::QueryPerformanceFrequency(&frequency);
    HWND window = probe::topLevelWindow(argv[1]);
    if (!window) return 2;
    HWND list = ::GetDlgItem(window, _wtoi(argv[2]));
    HWND pane = ::GetDlgItem(window, kPane);
    if (!list || !pane) return 2;
    const std::vector<std::wstring> items = listItems(list);
    const int from = static_cast<int>(::SendMessageW(list, CB_GETCURSEL, 0, 0));
    int steps = _wtoi(argv[3]);
    const int period = _wtoi(argv[4]);
    if (from < 0 || steps < 1 || period < 0) return 1;
    if (from + steps >= static_cast<int>(items.size())) steps = static_cast<int>(items.size()) - 1 - from;
    std::fprintf(stderr, "list of %d entries, from entry %d, %d keys each way\n", static_cast<int>(items.size()), from,
                 steps);
    const int bottom = pass(pane, items, from, 1, steps, period);
    pass(pane, items, bottom, -1, steps, period);
    return 0;
}
