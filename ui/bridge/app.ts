import { invoke } from './transport';

export function getName(): Promise<string> {
  return invoke('app', 'name');
}

export function getVersion(): Promise<string> {
  return invoke('app', 'version');
}

export function getIdentifier(): Promise<string> {
  return invoke('app', 'identifier');
}
