/*
 * Makes the Qt versions of the controls and hands them out as the plain control types, so that
 * callers need not know the classes behind them.
 */
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "QtPlatform.h"

namespace Pinorra {

// The controls of a Qt window, each a widget on parent.
std::unique_ptr<Timer> NewQtTimer(QtPlatform& sys, const std::string& name, int intervalMs);
std::unique_ptr<PictureBox> NewQtPictureBox(QtPlatform& sys, QWidget* parent,
                                            const std::string& name, double tppX, double tppY,
                                            Colour back);
std::unique_ptr<Label> NewQtLabel(QtPlatform& sys, QWidget* parent, const std::string& name,
                                  const std::string& caption, const LabelStyle& style, double tppX,
                                  double tppY);
// picture is the name of a built-in PNG without its folder or extension; the button takes its size
// from it, so no size is passed.
std::unique_ptr<ImageButton> NewQtImageButton(QtPlatform& sys, QWidget* parent,
                                              const std::string& name, const std::string& picture,
                                              const std::string& toolTip, double tppX, double tppY);

}  // namespace Pinorra
