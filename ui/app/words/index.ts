export { DESKTOP_WORDS, archiveWrittenMessage, documentTitle, offersDesktopApp, say } from './desktopWords';
