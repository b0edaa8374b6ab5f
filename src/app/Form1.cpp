/*
 * Builds the main window, gives the scene its starting values and connects timers and mouse events
 * to the code that does the work. Construction creates the window, canvas and timers and sets
 * their handlers; Form_Load then shows the splash, sizes the canvas and window, fills in State and
 * starts TimerMain, whose first tick paints the tree. The button methods are small steps that this
 * tick calls in turn, handing over the part of State each one needs.
 */
#include "Form1.h"

#include "anim/TreeAnimation.h"
#include "shell/WindowShaping.h"
#include "tree/TreeCommand.h"
#include "tree/TreeScale.h"

namespace Pinorra {

namespace {

constexpr float CanvasDesignWidth = 7750;   // design twips: about 517 pixels on any screen
constexpr float CanvasDesignHeight = 9120;  // about 608 pixels
constexpr float WindowInset = 10;           // the window is this much smaller, unscaled
constexpr int TimerMainDesignMs = 10;
constexpr int TimerAnimTreeDesignMs = 1000;
constexpr int CanvasPen = 2;

WindowDesign MainDesign() {
  WindowDesign design;
  design.Title = "Pinorra";
  design.BackColour = DesignBackColour;
  design.OwnSurface = false;
  design.ClientWidth = CanvasDesignWidth;
  design.ClientHeight = CanvasDesignHeight;
  return design;
}

PictureBox& MakeCanvas(Window& win) {
  PictureBox& canvas = win.AddPictureBox("Picture1", DesignBackColour);
  canvas.Canvas.DrawWidth = CanvasPen;
  return canvas;
}

}  // namespace

// Members are initialised in the order the class declares them. Win has to come first, because the
// canvas and timers are made from it, and State then keeps references to all of these.
Form1::Form1(Platform& sys, RegionTable& regions, FormSlot<Form2>& form2, BuildVariant variant)
    : Sys(sys),
      Win(sys.NewWindow(MainDesign())),
      Picture1(MakeCanvas(*Win)),
      TimerMain(Win->AddTimer("TimerMain", TimerMainDesignMs)),
      TimerAnimTree(Win->AddTimer("TimerAnimTree", TimerAnimTreeDesignMs)),
      State(sys, *Win, Picture1, TimerMain, TimerAnimTree),
      Regions(regions),
      Form2Slot(form2),
      Variant(variant) {
  Win->AddCommandButton("Command14", "cls");
  Win->AddCommandButton("Command8", "Tree");
  Win->AddCommandButton("Command4", "Anim");
  Win->AddCommandButton("Command18", "hide Region");
  Win->AddCommandButton("Command17", "hide buttons");
  Win->AddCommandButton("Command13", "Region");
  // These handlers capture this, so the form must live as long as its window can still deliver
  // events.
  TimerMain.OnTimer = [this] { TimerMain_Timer(); };
  TimerAnimTree.OnTimer = [this] { TimerAnimTree_Timer(); };
  Picture1.OnClick = [this] { Picture1_Click(Form2Slot); };
  Picture1.OnDblClick = [] { Picture1_DblClick(); };
  Picture1.OnMouseDown = [](int, float, float) { Picture1_MouseDown(); };
  // Module1 replaces this handler after construction with one that calls Form_QueryUnload and then
  // ends the program.
  Win->OnQueryUnload = [this] { Form_QueryUnload(); };
}

void Form1::Form_Load() {
  Win->SetVisible(false);

  Form2& splash = Form2Slot.Get();
  splash.Label2.SetCaption("Loading Tree...");
  splash.Image1.SetVisible(false);
  splash.ImageClose.SetVisible(false);
  splash.Win->Show();

  if (Sys.PrevInstance()) Sys.End();

  Sys.Randomize();

  // The canvas covers the same pixels on every screen.
  Picture1.SetTop(0);
  Picture1.SetLeft(0);
  Picture1.SetWidth(CanvasDesignWidth);
  Picture1.SetHeight(CanvasDesignHeight);
  Picture1.SetWidth(Scaled(Picture1.Width(), DesignScaleX(State.Tree)));
  Picture1.SetHeight(Scaled(Picture1.Height(), DesignScaleY(State.Tree)));
  // Taken from the canvas after scaling, so this has to follow the scaling step.
  Win->SetWidth(Picture1.Width() - WindowInset);
  Win->SetHeight(Picture1.Height() - WindowInset);

  State.SnowRadius = 1;
  // Read after the resize, because the snowfall multiplies random numbers by these two to spread
  // flakes over the canvas.
  State.CanvasScaleWidth = Picture1.Canvas.ScaleWidth();
  State.CanvasScaleHeight = Picture1.Canvas.ScaleHeight();
  TreePainter& tree = State.Tree;
  tree.RedFactor = 0.1;
  tree.GreenFactor = 0.9;
  tree.BlueFactor = 0.1;
  State.Anim.DecorShadeBase = 120;
  // Starting equal to the base shade marks the resting phase, so the first animation tick goes to
  // a bright shade.
  tree.DecorShade = State.Anim.DecorShadeBase;
  tree.BranchShade = 150;
  // Equal to the animation's normal fill shade, so no normal repaint of the whole tree happens
  // until a bright one has changed it.
  tree.FillShade = 140;

  Sys.DoEvents();

  State.SceneStartTime = static_cast<float>(Sys.TimeOfDay());
  State.SceneStartUptimeMs = Sys.UptimeMs();
  // Lets the first painting yield to events; the animation clears the flag when it goes back to
  // the resting shade.
  tree.YieldWhileDrawing = true;
  // The first TimerMain tick paints only if it finds this mode, so the mode and the values above
  // are set before the timer is enabled.
  State.SceneMode = "ReDrawTree";
  TimerMain.SetEnabled(true);
  Win->SetVisible(false);
}

void Form1::Unloading() {
  TimerMain.SetEnabled(false);
  TimerAnimTree.SetEnabled(false);
  Win->SetVisible(false);
}

void Form1::Form_QueryUnload() {
  // Lets what is pending run once; the close always goes ahead.
  Sys.DoEvents();
}

void Form1::TimerAnimTree_Timer() {
  // The qualifier is needed: inside the class the bare name finds the member, which takes no
  // arguments.
  Pinorra::TimerAnimTree_Timer(State.Anim, Variant);
}

void Form1::Command14_Click() {
  Picture1.Canvas.Cls();
}
void Form1::Command8_Click() {
  Pinorra::Command8_Click(State.Tree);
}
void Form1::Command4_Click() {
  Pinorra::Command4_Click(State.Anim);
}
void Form1::Command18_Click() {
  MainWindowShell shell{Sys, Regions, *Win, Picture1.Canvas};
  Pinorra::Command18_Click(shell);
}

}  // namespace Pinorra
