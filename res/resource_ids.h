/* Resource numbers shared by the resource script and the program. Plain
   defines, so that any resource compiler takes them without the platform's
   headers. */
#ifndef TANDRIL_RESOURCE_IDS_H
#define TANDRIL_RESOURCE_IDS_H

#define TANDRIL_ICON 1          /* the application icon: Explorer shows the first */
#define TANDRIL_MAIN_MENU 1     /* MainMenu1 of the main window */
#define TANDRIL_START_ITEM 101  /* its entry Start1 */
#define TANDRIL_ABOUT_ITEM 102  /* its entry About1 */
#define TANDRIL_SPLASH 1        /* the splash picture, a BITMAP */

#endif
