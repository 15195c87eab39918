#pragma once
#include <QString>

// What the last committed visit, package, payment or deposit hands to the card devices, and the
// card state of the customer screen that the reader-printer and the terminal share. The sales forms
// write the hand-over; the card workflows read it.
inline QString LastVisitDate;   // "MMDD"
inline double LastVisitTotal = 0;
inline double LastVisitPoints = 0;
inline int InpayFlag = 0;       // 1 after a commit, 0 when a visit screen opens
inline int ReadFlag = 0;        // 1 when a card has been read and accepted for the current customer
inline QString CardReadBuffer;  // the characters of a card number being read
inline int IssueBusy = 0;       // 1 while a card is being issued (or a blank card waits for it)
inline QString CardNumber;      // the customer number read from the card, or of the card being issued
inline double CardBalance = 0;  // the customer's balance when a card line is built
inline int PackageCount = 0;    // package lines of the card job
inline int PackageIndex = 0;    // 1-based position of the next one to print
inline QString PackageName;     // the package line being printed
inline int PackageLeft = 0;
