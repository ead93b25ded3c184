/*
 * Declares the overlay's forms so that handlers can name them before their definitions.
 */
#pragma once

#include "platform/forms.h"

extern const WindowForm OverlayWindow;
extern const ControlForm 画板1;
extern const MenuForm 弹出菜单;

void onCanvasMouseMove(int x, int y, int keys);
