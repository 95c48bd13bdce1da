/*
 * Keeps the larger members of the recording view, which answers the dialog's logic from plain
 * fields and counts what is made and freed, so tests need no real window.
 */
#include "support/recording_view.h"

namespace swaplin::testing {

RecordingView::RecordingView() {
    texts = {{2000, L"&OK"},
             {2001, L"&Cancel"},
             {1200, L"The Swaplin"},
             {1201, L"Trillian SkinPack Changer\nby Orvandel"},
             {3004, L"&Emoticons"},
             {3005, L"&Sounds"},
             {3007, L"&Icons"},
             {3008, L"I&nterface"},
             {3006, L"S&kin"},
             {3009, L"&Profile"},
             {3000, L"%skin%\nwants to change skinpacks as shown"}};
}

BrushRef RecordingView::newColourBrush(Rgb colour) {
    brush = colour;
    ++brushesLive;
    if (brushesLive > mostBrushesLive) mostBrushesLive = brushesLive;
    // Handles count up from 0x1001, so none repeats or equals the initial 0 of `lastBrush`.
    return lastBrush = static_cast<BrushRef>(0x1000 + ++brushesMade);
}

void RecordingView::release(DrawingObject object) {
    switch (object) {
        case DrawingObject::ColourBrush:
            // Releasing with no brush alive leaves the count alone, so it can't fall below zero.
            if (brush) --brushesLive;
            brush.reset();
            return;
        case DrawingObject::TitleFont: titleFont.reset(); return;
        case DrawingObject::Banner: banner = 0; return;
    }
}

bool RecordingView::setTitleCursor(PointerShape shape) {
    if (shape == PointerShape::Hand && !handCursorLoads) return false;
    titleCursor = shape;
    ++cursorChanges;
    return true;
}

}  // namespace swaplin::testing

namespace swaplin::testing {

void RecordingView::runJob(Platform& platform, WorkProgress& progress) {
    // Throws when no job waits. The slot is emptied before the job runs, so a job started from
    // `done` isn't wiped.
    BackgroundJob running = std::move(job.value());
    job.reset();
    running.work(platform, progress);
    running.done();
}

}  // namespace swaplin::testing
