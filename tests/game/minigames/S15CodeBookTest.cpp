#include "game/minigames/S15CodeBook.h"

#include "SceneLockRig.h"

#include "anim/Clip.h"
#include "qe/AreaObject.h"
#include "qe/ClipObject.h"

using namespace scenelockrig;

namespace {

class CodeBookRig : public SceneLockRig
{
protected:
    game::S15CodeBook* Open()
    {
        SLockBlocks blocks;
        blocks.books = minigametest::Block("b1", "s15_code_book", {{"hint_obj", "area_press_11"}});
        OpenLock(blocks, "book_shelf");
        return LiveOf<game::S15CodeBook>();
    }
    // A press on book n (1 to 11) and its 300 ms move.
    void Pull(s32 n)
    {
        ClickAt(At(Book(n - 1)));
        Frames(3, 100);
    }
};

} // namespace

// A book moves over its clip's length, out then back in; a wrong book pulled out must be pushed
// in again before the right four open the shelf. The hint is the press area of the lowest wrong
// book, "hint_obj" or not.
TEST_F(CodeBookRig, WrongBooksMustGoBackAndTheHintPointsAtTheLowest)
{
    auto* shelf = Open();
    ASSERT_NE(shelf, nullptr);
    qe::CScene* scene = Scene("book_shelf");
    EXPECT_EQ(shelf->GetHintObject(""), scene->FindObject("area_press_3"));

    ClickAt(At(Book(0)));
    EXPECT_TRUE(shelf->IsMoving());
    EXPECT_EQ(shelf->GetMoveLength(), 300);
    Frame(100);
    EXPECT_EQ(ClipTime(shelf->GetBook(0)), 100);
    Frames(2, 100);
    EXPECT_FALSE(shelf->IsMoving());
    EXPECT_EQ(shelf->GetState(0), 1);
    EXPECT_EQ(ClipTime(shelf->GetBook(0)), 300);
    EXPECT_EQ(shelf->GetHintObject(""), scene->FindObject("area_press_1"));

    for (s32 n : {3, 5, 6, 9})
        Pull(n);
    EXPECT_FALSE(shelf->IsDone());
    // Pushing book 1 back in runs its clip backwards.
    ClickAt(At(Book(0)));
    Frame(100);
    EXPECT_EQ(ClipTime(shelf->GetBook(0)), 200);
    Played();
    Frames(2, 100);
    EXPECT_EQ(ClipTime(shelf->GetBook(0)), 0);
    EXPECT_TRUE(shelf->IsDone());
    EXPECT_TRUE(Played().empty());
    EXPECT_FALSE(Hud().GetHint().IsLocked());
}
