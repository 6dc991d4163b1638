import { describe, expect, it } from 'vitest';
import { screenLabels, screenLabelsById } from './screen-labels';

const screen = (id: string, group: string, title = id) => ({ id, group, title });

describe('screenLabels', () => {
  it('gives region codes from prefixes, first letters and the plans-and-offers rule', () => {
    const screens = [
      screen('A01', 'A · Welcome', 'A01 Welcome back'),
      screen('onboard', 'Onboarding'),
      screen('cart', 'Orders'),
      screen('history', 'Orders'),
      screen('receipt', 'Orders'),
      screen('PAYWALLNEWS', 'Plans and Offers', 'Paywall news'),
      screen('annual', 'plans  AND offers extra'),
    ];
    const labels = screenLabels(screens);
    expect(labels.map((l) => l.regionCode)).toEqual(['A', 'O', 'O2', 'O2', 'O2', 'P', 'P2']);
    expect(labels.map((l) => l.displayCode)).toEqual([
      'A01',
      'O01',
      'O201',
      'O202',
      'O203',
      'P01',
      'P01',
    ]);
    expect(labels[0]).toMatchObject({ displayTitle: 'Welcome Back', regionName: 'Welcome' });
    expect(labels[5]).toMatchObject({ displayTitle: 'News Offer', regionName: 'Plans and Offers' });
  });

  it('lets prefixed groups share a code and counts them as taken', () => {
    const labels = screenLabels([
      screen('x', 'Account'),
      screen('y', 'A·Home'),
      screen('z', 'A  ·  Help'),
    ]);
    expect(labels.map((l) => l.regionCode)).toEqual(['A2', 'A', 'A']);
    expect(labels.map((l) => l.regionName)).toEqual(['Account', 'Home', 'Help']);
  });

  it('falls back to R for groups without an ASCII letter', () => {
    const labels = screenLabels([
      screen('one', '123'),
      screen('two', '· ·'),
      screen('three', 'Results'),
    ]);
    expect(labels.map((l) => l.regionCode)).toEqual(['R', 'R2', 'R3']);
  });

  it('keeps code-like ids, pads numbers to two digits and grows past 99', () => {
    const many = Array.from({ length: 101 }, (_, i) => screen(`s${i}`, 'Settings'));
    const labels = screenLabels([screen('B123', 'Settings'), ...many]);
    expect(labels[0].displayCode).toBe('B123');
    expect(labels[1].displayCode).toBe('S02');
    expect(labels[100].displayCode).toBe('S101');
    expect(screenLabels([screen('a12', 'Z')])[0].displayCode).toBe('Z01');
  });

  it('strips the id prefix of a title only when a blank follows it', () => {
    const labels = screenLabels([
      screen('login', 'Auth', 'login screen'),
      screen('login2', 'Auth', 'login2x'),
    ]);
    expect(labels.map((l) => l.displayTitle)).toEqual(['Screen', 'Login2x']);
  });

  it('labels one list once, and a changed list again', () => {
    const screens = [screen('home', 'Start'), screen('menu', 'Start')];
    const labels = screenLabels(screens);
    expect(screenLabels(screens)).toBe(labels);
    expect(screenLabelsById(screens).get('menu')).toBe(labels[1]);
    const renamed = [screens[0], screen('menu', 'Start', 'Main menu')];
    expect(screenLabels(renamed)[1].displayTitle).toBe('Main Menu');
    expect(screenLabelsById(renamed).get('menu')?.displayTitle).toBe('Main Menu');
  });
});
