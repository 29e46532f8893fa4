/**
 * Name of the file handed to the next tool: the opened name with its first ".pdf" removed
 * (case-sensitive, so "Report.PDF" keeps its extension), then "_" and the applied tool.
 */
export function chainedFileName(openedFileName: string | undefined, currentToolId: string): string {
  if (!openedFileName) return 'processed.pdf';
  return `${openedFileName.replace('.pdf', '')}_${currentToolId}.pdf`;
}
