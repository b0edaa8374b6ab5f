#include "Form2.h"

#include <cstdio>

#include "WebSiteUrl.h"
#include "WindowsCalls.h"
#include "tree/GradientStar.h"
#include "tree/TreeScale.h"

namespace Pinorra {

namespace {

constexpr float ClientWidth = 1992;  // twips
constexpr float ClientHeight = 1260;
constexpr int CornerEllipse = 50;         // pixels on every screen
constexpr float ButtonTop = 48;           // twips, unscaled like every place on this window
constexpr float CloseButtonMargin = 200;  // from the right edge to the End button
constexpr float ButtonGap = 50;
constexpr int LiveViewMs = 300;
constexpr long long RelaunchAfterMs = 1000;  // clicks closer to the last launch open nothing
constexpr Colour LinkColour = 0x80FF80;      // red 128, green 255, blue 128

constexpr double StarRadius = 500;  // scaled by the horizontal pixel size over 15
constexpr double StarEndRadius = 10;
constexpr int StarRadiusStep = -18;
constexpr double StarFirstShade = 100;
constexpr double StarShadeStep = 8;
constexpr double StarRed = 0.1;  // the About star's own factors
constexpr double StarGreen = 0.9;
constexpr double StarBlue = 0.1;

WindowDesign AboutDesign() {
  WindowDesign design;
  design.Title = "Pinorra";
  design.BackColour = DesignBackColour;
  design.OwnSurface = true;
  design.ClientWidth = ClientWidth;
  design.ClientHeight = ClientHeight;
  return design;
}

LabelStyle LinkStyle() {
  LabelStyle style;
  style.ForeColour = LinkColour;
  style.Transparent = true;
  style.CentredAndWrapped = true;
  style.FontFamily = "Arial";
  style.FontPoints = 9;
  style.HandCursor = true;
  return style;
}

std::string DesignCaption(const std::string& url) {
  return "Pinorra V2015 " + WebSiteHost(url).value_or(std::string());
}

}  // namespace

Form2::Form2(Platform& sys, RegionTable& regions, FormSlot<Form2>& slot, const Window& mainForm,
             const Surface& mainCanvas, std::string webSiteUrl, LinkLaunches& launches)
    : Sys(sys),
      Win(sys.NewWindow(AboutDesign())),
      Timer1(Win->AddTimer("Timer1", LiveViewMs)),
      Label2(Win->AddLabel("Label2", DesignCaption(webSiteUrl), LinkStyle())),
      ImageClose(Win->AddImageButton("ImageClose", "close", "End")),
      Image1(Win->AddImageButton("Image1", "minimize", "Close")),
      Regions(regions),
      Slot(slot),
      MainForm(mainForm),
      MainCanvas(mainCanvas),
      Url(std::move(webSiteUrl)),
      Launches(launches) {
  Label2.SetLeft(170);
  Label2.SetTop(504);
  Label2.SetWidth(1632);
  Label2.SetHeight(696);
  ImageClose.SetTop(ButtonTop);
  Image1.SetTop(ButtonTop);
  Timer1.OnTimer = [this] { Timer1_Timer(); };
  Label2.OnClick = [this] { Label2_Click(); };
  Image1.OnClick = [this] { Image1_Click(); };
  ImageClose.OnClick = [this] { ImageClose_Click(); };
  Win->OnQueryUnload = [this] { Slot.Unload(); };
}

void Form2::Form_Load() {
  // The window's own pixels, so that the region spans it exactly.
  SetWindowRgn(Regions, *Win,
               CreateRoundRectRgn(Regions, 0, 0, Win->PixelWidth(), Win->PixelHeight(),
                                  CornerEllipse, CornerEllipse),
               true);
  ImageClose.SetLeft(Win->Width() - ImageClose.Width() - CloseButtonMargin);
  Image1.SetLeft(ImageClose.Left() - Image1.Width() - ButtonGap);
  DrawAboutStar();
}

void Form2::Unloading() {
  Timer1.SetEnabled(false);
  Win->SetVisible(false);
}

void Form2::DrawAboutStar() {
  const double s = DesignScale(Sys.TwipsPerPixelX());
  GradientStar star;
  star.CentreX = CInt(Win->Width() / 2);
  star.CentreY = CInt(Win->Height() / 2);
  star.StartRadius = Scaled(StarRadius, s);
  star.EndRadius = Scaled(StarEndRadius, s);
  star.RadiusStep = StarRadiusStep;
  star.ShadeStep = StarShadeStep;
  double shade = StarFirstShade;
  const double red = StarRed, green = StarGreen, blue = StarBlue;
  DrawGradientStar(*Win->FormSurface(), star, {shade, red, green, blue});
}

void Form2::Timer1_Timer() {
  Surface& view = *Win->FormSurface();
  view.Cls();
  // The piece of the canvas that begins half this window's size up and left of the main
  // window's centre, unscaled.
  view.PaintPicture(MainCanvas.Image(), 0, 0, MainForm.Width() / 2 - Win->Width() / 2,
                    MainForm.Height() / 2 - Win->Height() / 2);
}

void Form2::Label2_Click() {
  // A quick run of clicks, each on a new About window over the same spot, is one intent.
  const long long now = Sys.UptimeMs();
  if (!Launches.LastMs || now - *Launches.LastMs >= RelaunchAfterMs) {
    Launches.LastMs = now;
    OpenWebSite();
  }
  Slot.Unload();
}

void Form2::OpenWebSite() {
  if (WebSiteHost(Url)) {
    ShellExecuteA(Sys, Win.get(), "open", Url, "", "", SW_SHOWNORMAL);
  } else {
    std::fprintf(stderr,
                 "pinorra: not opening the web site address \"%s\": it is not a plain "
                 "http or https address of a host\n",
                 Url.c_str());
  }
}

void Form2::Image1_Click() {
  Slot.Unload();
}

void Form2::ImageClose_Click() {
  Sys.End();
}

void Picture1_Click(FormSlot<Form2>& form2) {
  Form2& about = form2.Get();
  about.Timer1.SetEnabled(true);
  about.Win->Show();
  about.Win->BringToFront();
}

void Picture1_DblClick() {}
void Picture1_MouseDown() {}

}  // namespace Pinorra
