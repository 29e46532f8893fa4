export { formatPageRanges, parsePageRanges, type PageRangeResult } from './pageRanges';
export { PageRangeField } from './PageRangeField';
