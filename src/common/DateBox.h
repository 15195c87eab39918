#pragma once

class QDateEdit;

// Makes the box show its date "yyyy-MM-dd" with a popup calendar whose weeks start on Sunday. Qt
// builds that calendar only when it first opens; the week is set at that moment, so that a screen
// pays for a calendar only when the user opens it.
void UseCalendarPopup(QDateEdit& box);
