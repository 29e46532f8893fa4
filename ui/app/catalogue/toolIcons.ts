/** Icon file (served from the public folder) of every tool route. Add Text shares the sign icon. */
export const toolIcons: Readonly<Record<string, string>> = {
  "/sign": "/icons/tools/sign.png",
  "/merge-documents": "/icons/tools/merge.png",
  "/split": "/icons/tools/split.png",
  "/crop": "/icons/tools/crop.png",
  "/hide": "/icons/tools/hide.png",
  "/combine": "/icons/tools/combine.png",
  "/reorder": "/icons/tools/reorder.png",
  "/compare": "/icons/tools/compare.png",
  "/delete-pages": "/icons/tools/delete.png",
  "/save-toner": "/icons/tools/save-toner.png",
  "/add-text": "/icons/tools/sign.png",
  "/straighten": "/icons/tools/deskew.png",
  "/add-page-numbers": "/icons/tools/add-page-numbers.png",
  "/rotate": "/icons/tools/rotate.png",
  "/make-searchable": "/icons/tools/ocr.png",
};
