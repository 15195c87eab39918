#pragma once
#include <QString>

// What the last committed visit, package, payment or deposit hands to the card devices, and the
// card read state of the customer screen. The sales forms write it; the card workflows read it.
inline QString LastVisitDate;   // "MMDD"
inline double LastVisitTotal = 0;
inline double LastVisitPoints = 0;
inline int InpayFlag = 0;       // 1 after a commit, 0 when a visit screen opens
inline int ReadFlag = 0;        // 1 when a card has been read and accepted for the current customer
inline QString CardReadBuffer;  // the characters of a card number being read
inline int IssueBusy = 0;       // 1 while an issue is under way (on the terminal: a blank card waits)
inline QString CardNumber;      // the customer number of the card read, or of the card being issued
inline double CardBalance = 0;  // the customer's BonusJanPay when a card line is built
inline int PackageCount = 0;    // package lines of the card write under way
inline int PackageIndex = 0;    // 1-based: the package line printed last
inline QString PackageName;     // the treatment and the treatments left of that line
inline int PackageLeft = 0;
