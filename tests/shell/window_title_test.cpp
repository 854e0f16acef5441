// Posted titles: each keeps its own text until shown, long texts are cut, and a main thread
// that has fallen far behind loses the newest titles, never a shown one.
#include "display_session.h"

#include "platform/windows/window_table.h"
#include "shell/display_state.h"
#include "shell/render_thread.h"
#include "shell/resources.h"
#include "shell/window_title.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> TitlesShown;

// Stands in for the frame: shows each posted title the way the client window does.
MRESULT TitleFrameProc(HWND Window, ULONG Message, MPARAM Mp1, MPARAM Mp2) {
    if (Message == WM_COMMAND && SHORT1FROMMP(Mp1) == CmdSetTitle) {
        SetPostedTitle(Window, Mp2);
        TitlesShown.push_back(QueryWindowText(Window));
        return 0;
    }
    return WinDefWindowProc(Window, Message, Mp1, Mp2);
}

class PostedTitles : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(Display.Queue, 0u);
        WinRegisterClass(Display.Anchor, "Title Frame", TitleFrameProc, 0, 0);
        DisplayState.Frame = WinCreateWindow(HWND_OBJECT, "Title Frame", "", 0, 0, 0, 0, 0, 0, 0, 0,
                                             nullptr, nullptr);
        ASSERT_NE(DisplayState.Frame, 0u);
    }
    std::vector<std::string> ShowPending() {
        TitlesShown.clear();
        WinPostMsg(DisplayState.Frame, WM_QUIT, 0, 0);
        RunUntilQuit();
        return TitlesShown;
    }
    DisplaySession Display;
};

TEST_F(PostedTitles, EachKeepsItsOwnTextUntilShown) {
    PostTitle("Game PAUSED");
    PostTitle("Game resumed");
    PostTitle(std::string(300, 'x').c_str());
    EXPECT_EQ(ShowPending(),
              (std::vector<std::string>{"Game PAUSED", "Game resumed", std::string(255, 'x')}));
}

TEST_F(PostedTitles, BeyondTheWaitingCopiesTheNewestAreDroppedAndShownCopiesComeBack) {
    std::vector<std::string> posted;
    for (int i = 0; i < 20; ++i) {
        posted.push_back("title " + std::to_string(i));
        PostTitle(posted.back().c_str());
    }
    posted.resize(16);
    EXPECT_EQ(ShowPending(), posted);
    PostTitle("again");
    EXPECT_EQ(ShowPending(), std::vector<std::string>{"again"});
}

TEST(FrameRateText, SixDecimalsThenFps) {
    const struct {
        double Rate;
        const char* Text;
    } cases[] = {
        {17.55, "17.550000 Fps"},
        {5.0, "5.000000 Fps"},
        {123.4567891, "123.456789 Fps"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrameRateText(c.Rate), c.Text);
    }
}

} // namespace
