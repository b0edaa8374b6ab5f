#include "Module1.h"

#include "shell/WebSiteUrl.h"

namespace Pinorra {

Module1::Module1(Platform& sys, BuildVariant variant)
    : Form1Slot(sys,
                [this, &sys, variant] {
                  auto form = std::make_unique<Form1>(sys, Regions, Form2Slot, variant);
                  // Closing the main window ends the program, About window or not.
                  form->Win->OnQueryUnload = [this, &sys] {
                    Form1Slot->Form_QueryUnload();
                    sys.End();
                  };
                  return form;
                }),
      Form2Slot(sys, [this, &sys] {
        Form1& main = Form1Slot.Get();
        return std::make_unique<Form2>(sys, Regions, Form2Slot, *main.Win, main.Picture1.Canvas,
                                       WebSiteUrl(), Launches);
      }) {}

void Module1::Main() {
  // Showing loads the window first, so all of Form_Load has run when it becomes visible.
  Form1Slot.Get().Win->Show();
}

}  // namespace Pinorra
