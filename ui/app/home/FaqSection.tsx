import { ChevronDownIcon } from '@heroicons/react/24/outline';
import { useState } from 'react';
import { faqItems } from './faqItems';

/** One answer open at a time; clicking the open question again closes it. */
export function FaqSection() {
  const [openIndex, setOpenIndex] = useState<number | null>(null);

  return (
    <section className="mx-auto max-w-3xl">
      <h2 className="text-center text-3xl font-bold text-gray-900">Frequently Asked Questions</h2>
      <div className="mt-8 divide-y divide-gray-200 rounded-2xl border border-gray-200 bg-white">
        {faqItems.map((item, index) => {
          const isOpen = openIndex === index;
          const answerId = `faq-answer-${index}`;
          return (
            <div key={item.question}>
              <button
                type="button"
                aria-expanded={isOpen}
                aria-controls={answerId}
                onClick={() => setOpenIndex(isOpen ? null : index)}
                className="flex w-full items-center justify-between gap-4 px-5 py-4 text-left font-medium text-gray-900 hover:bg-gray-50"
              >
                {item.question}
                <ChevronDownIcon
                  className={`h-5 w-5 shrink-0 text-gray-500 transition-transform ${isOpen ? 'rotate-180' : ''}`}
                  aria-hidden="true"
                />
              </button>
              {isOpen && (
                <p id={answerId} className="px-5 pb-4 text-gray-600">
                  {item.answer}
                </p>
              )}
            </div>
          );
        })}
      </div>
    </section>
  );
}
